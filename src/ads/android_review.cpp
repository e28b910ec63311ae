/*
 * Chains two coroutines: the request task keeps its result in _myPlayReviewInfo and starts the
 * launch task, which passes it to the manager. finished_ turns true on an error in either task or
 * when the launch completes, so it stays false between the two.
 */
#include "ads/android_review.h"

#include "engine/core/log.h"
#include "engine/services/mobile_services.h"
#include "engine/services/services.h"

void AndroidReview::start() { startTask(&AndroidReview::requestFlowOperationRoutine); }

engine::Task AndroidReview::requestFlowOperationRoutine() {
    engine::Log::info("requestFlowOperationRoutine");
    _myReviewManager = engine::Services::get().mobile().reviews().createManager();
    std::shared_ptr<engine::ReviewOperation> request = _myReviewManager->requestReviewFlow();
    // The lambda holds its own shared pointer, so the operation lives as long as the wait polls
    // it.
    auto finished = [request] { return request->isDone(); };
    co_await engine::waitUntil(finished);
    if (request->error != engine::ReviewErrorCode::NoError) {
        engine::Log::error(std::string("review info error: ") + engine::reviewErrorName(request->error));
        finished_ = true;
        co_return;
    }
    _myPlayReviewInfo = request->result;
    startTask(&AndroidReview::launchFlowOperationRoutine);
}

engine::Task AndroidReview::launchFlowOperationRoutine() {
    engine::Log::info("launchFlowOperationRoutine");
    std::shared_ptr<engine::ReviewOperation> launch = _myReviewManager->launchReviewFlow(_myPlayReviewInfo);
    auto finished = [launch] { return launch->isDone(); };
    co_await engine::waitUntil(finished);
    // Dropped before the error check, so both outcomes release the review information.
    _myPlayReviewInfo.reset();
    if (launch->error != engine::ReviewErrorCode::NoError) {
        engine::Log::error(std::string("review launch error: ") + engine::reviewErrorName(launch->error));
        finished_ = true;
        co_return;
    }
    finished_ = true;
    co_await engine::nextFrame();
}
