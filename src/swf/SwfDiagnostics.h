#pragma once

#include <functional>
#include <string_view>

// How the writer tells about problems without a user interface of its own. A Trace is for
// developers only and shows nothing by default; an Error is what the desktop program shows as
// a message box with the given caption and the command-line tool prints as a warning.
enum class ESwfDiagnostic { Trace, Error };

using SwfDiagnosticHandler =
    std::function<void(ESwfDiagnostic kind, std::string_view caption, std::string_view text)>;

// Installs the process-wide handler (one movie is written at a time) and returns the old one.
// An empty handler drops every diagnostic.
SwfDiagnosticHandler SetSwfDiagnosticHandler(SwfDiagnosticHandler handler);
void ReportSwfDiagnostic(ESwfDiagnostic kind, std::string_view caption, std::string_view text);
