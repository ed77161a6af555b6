/*
 * Holds each thread's own record of its plug-in calls and block.
 */
#include "vsthost/vst_call_guard.h"

namespace vst_call_detail {

thread_local constinit TCallState tCalls [[gnu::tls_model("initial-exec")]];

} // namespace vst_call_detail
