// The report destination: a file, a device or standard output, chosen just before a report is written.
#include "console/console.h"
#include "pool_format/file_names.h"
#include "pool_format/record.h"
#include "reports/reports.h"
#include "session/session.h"

console::TextWriter ReportFile;
bool ReportOpen = false;

namespace {

// Whether a report under the name would overwrite one of the pool's own files, or make a file that the
// program would later read as one of them.
bool HoldsPoolData(const std::string& name) {
  std::vector<std::string> dataFiles(RoundFileNames.begin(), RoundFileNames.end());
  dataFiles.insert(dataFiles.end(), {pool::kPicksFileName, pool::kWeightsFileName, pool::kSynonymsFileName,
                                     pool::kSealFileName});
  return console::WouldWriteTo(name, dataFiles, pool::kExchangeExtension);
}

}  // namespace

void OpenReport() {
  bool firstAttempt = true;
  while (!ReportOpen) {
    // After a failed open the screen is kept, so that the error stays readable above the new prompt.
    if (firstAttempt)
      console::ClearScreen();
    firstAttempt = false;
    console::LineEnd();
    console::WriteLine("  Enter a file name to send report to a file, a device");
    console::WriteLine("  to send to a device (for example, PRN), or just hit");
    console::WriteLine("  return to send to report to the screen.");
    console::LineEnd();
    console::WriteText("  Send report to: ");
    const std::string name = console::ReadLine(pool::kLineLength);
    console::LineEnd();
    if (name.empty()) {
      console::OpenStandardOutput(ReportFile);
      ReportOpen = true;
      continue;
    }
    if (HoldsPoolData(name)) {
      console::LineEnd();
      console::WriteLine("  The file " + name + " holds the pool's data.");
      console::LineEnd();
      continue;
    }
    int error = 0;
    if (console::CreateTextFile(ReportFile, name, error)) {
      ReportOpen = true;
      continue;
    }
    WriteUnableToOpen(name, error);
    console::WriteLine("  Try again, or just hit return to send report to screen");
    console::LineEnd();
  }
}

void CloseReport() {
  if (ReportOpen)
    console::CloseTextFile(ReportFile);
  ReportOpen = false;
}
