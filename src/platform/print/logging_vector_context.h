// A cairo vector context that can also keep the list of calls that drew on
// it, in the form the recording context uses, so that a printed sheet or a
// recorded page can be inspected as well as looked at.
#pragma once

#include <vector>

#include "platform/graphics/recording_context.h"
#include "platform/graphics/vector_context.h"

namespace orvane {

class LoggingVectorContext : public VectorContext {
public:
    using VectorContext::VectorContext;

    void SetCallLogging(bool on) { logging_ = on; }
    bool CallLogging() const { return logging_; }
    const std::vector<RecordedCall>& Calls() const { return calls_; }
    // Hands the calls over and starts a new list.
    std::vector<RecordedCall> TakeCalls();

protected:
    void Log(const char* op, std::string args, std::u16string_view text) const override;

private:
    mutable std::vector<RecordedCall> calls_;
};

} // namespace orvane
