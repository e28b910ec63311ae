// The app store's in-app review service: a review manager requests the review flow (ending with review
// information or an error code) and launches it with that information (ending with an error code).
// Both are operations the caller polls (a timed task waits until isDone()); they finish some frames
// later on the main thread. Every error code has a name; NoError means none occurred. Managers and
// operations are shared values; a manager whose service is gone ends every operation with
// PlayStoreNotFound.
#pragma once
#include <memory>
#include <string>

namespace engine {

enum class ReviewErrorCode { NoError, ErrorRequestingFlow, ErrorLaunchingFlow, PlayStoreNotFound, InvalidRequest, InvalidReviewInfo };
const char* reviewErrorName(ReviewErrorCode code);

// One grant to show the review dialog; good for a single launch.
struct ReviewInfo {
    unsigned long long id = 0;
    bool used = false;
};

struct ReviewOperation {
    bool isDone() const { return done; }
    bool done = false;
    ReviewErrorCode error = ReviewErrorCode::NoError;
    std::shared_ptr<ReviewInfo> result;  // request flow only
};

class ReviewManager {
public:
    virtual ~ReviewManager() = default;
    virtual std::shared_ptr<ReviewOperation> requestReviewFlow() = 0;
    virtual std::shared_ptr<ReviewOperation> launchReviewFlow(std::shared_ptr<ReviewInfo> info) = 0;
};

class ReviewService {
public:
    virtual ~ReviewService() = default;
    virtual std::shared_ptr<ReviewManager> createManager() = 0;
    static ReviewService& get();
};

}  // namespace engine
