#include "cli/context.h"

#include "cli/shown_text.h"

namespace sv::cli {

bool given(const CLI::Option* option) {
  return option != nullptr && option->count() > 0;
}

Format OutputOptions::chosen() const {
  if (format == "json") return Format::Json;
  if (format == "csv") return Format::Csv;
  return Format::Text;
}

void addFormatOption(CLI::App& command, OutputOptions& options) {
  command.add_option("--format", options.format, "text (default), json or csv")
      ->check(CLI::IsMember({"text", "json", "csv"}));
}

void addOutputOptions(CLI::App& command, OutputOptions& options) {
  addFormatOption(command, options);
  command.add_flag("--metric", options.metric,
                   "volumes in litres and lengths in centimetres in the text form");
}

CLI::Option* addNumber(CLI::App& command, const std::string& name, std::string& text,
                       const std::string& help) {
  // A missing value reaches the command, which names the range it wants.
  return command.add_option(name, text, help)->expected(0, 1)->type_name("NUMBER");
}

int finish(Context& context, const std::string& command, const Output& output,
           const OutputOptions& options, const Steps& steps) {
  if (context.batch != nullptr) {
    context.batch->format = options.chosen();
    context.batch->results.emplace_back(context.file, output);
  } else {
    write(output, options.chosen(), context.console.out);
  }
  return reportFailures(context, command, steps);
}

int reportFailures(Context& context, const std::string& command, const Steps& steps) {
  for (const Steps::Failure& f : steps.failures()) {
    // In a batch the file is named: the message is one of many.
    const std::string file = context.batch != nullptr ? context.file + ": " : "";
    context.console.err << context.program << " " << command << ": "
                        << shownMessage(file + f.figure + ": " + errorReport(f.code)) << "\n";
  }
  return steps.failed() ? 1 : 0;
}

}  // namespace sv::cli
