// Call logging on vector contexts.
#include "platform/print/logging_vector_context.h"

namespace orvane {

std::vector<RecordedCall> LoggingVectorContext::TakeCalls() {
    std::vector<RecordedCall> out;
    out.swap(calls_);
    return out;
}

// Appends to calls_ although const, which works because the list is mutable; the context passes
// itself along with the call.
void LoggingVectorContext::Log(const char* op, std::string args, std::u16string_view text) const {
    AppendRecordedCall(calls_, *this, op, std::move(args), text);
}

} // namespace orvane
