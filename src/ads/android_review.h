// AndroidReview: the store's in-app review flow, run once when the script starts (the first time its
// object is switched on): a request task asks for review information, then a launch task shows the
// review with it. Both are timed tasks of this script, so they end with its object. Errors are logged
// with the error code's name and end the flow; nothing is retried.
#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/core/task.h"
#include "engine/services/review_service.h"

class AndroidReview : public engine::Component {
public:
    void start() override;
    // The flow has ended: answered, or stopped by an error.
    bool finished() const { return finished_; }

    template <class B> static void reflect(B&) {}

private:
    engine::Task requestFlowOperationRoutine();
    engine::Task launchFlowOperationRoutine();

    std::shared_ptr<engine::ReviewManager> _myReviewManager;
    std::shared_ptr<engine::ReviewInfo> _myPlayReviewInfo;
    bool finished_ = false;
};
