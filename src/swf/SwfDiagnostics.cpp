/*
 * Routes diagnostics to one replaceable handler, kept in a function-local static so that it is
 * constructed on first use, even during static initialisation.
 */
#include "SwfDiagnostics.h"

#include <utility>

namespace {
SwfDiagnosticHandler& Handler() {
  static SwfDiagnosticHandler handler;
  return handler;
}
} // namespace

SwfDiagnosticHandler SetSwfDiagnosticHandler(SwfDiagnosticHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}

void ReportSwfDiagnostic(ESwfDiagnostic kind, std::string_view caption, std::string_view text) {
  if (const SwfDiagnosticHandler& handler = Handler())
    handler(kind, caption, text);
}
