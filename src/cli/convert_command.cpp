#include "cli/context.h"
#include "cli/values.h"
#include "core/number_format.h"
#include "utilities/volume_units.h"

// convert: litres to cubic feet and back, as the conversion screen answers.

namespace sv::cli {

namespace {

struct ConvertOptions {
  std::string entry;
  OutputOptions output;
};

// The screen's answer: each number rounded to 4 decimals in the plain format,
// with the leading zero that a fraction has in plain text.
std::string answer(const Figure& value) {
  if (!value) return " ";
  std::string text = formatPlain(roundDecimals(*value, 4));
  if (text.size() > 1 && text[1] == '.') text.insert(1, "0");
  return text;
}

int runConvert(Context& context, const ConvertOptions& o) {
  // The screen goes by the last letter whatever stands before it; here the
  // entry must be a number and its letter.
  const VolumeUnit unit = unitOfEntry(o.entry);
  const LeadingNumber number = leadingNumber(o.entry);
  const size_t letter = o.entry.find_first_not_of(' ', number.length);
  if (unit == VolumeUnit::None || number.length == 0 || letter + 1 != o.entry.size()) {
    throw UsageError(
        "convert: \"" + o.entry +
        "\" is not a volume followed by L or F (INCORRECT FORMAT- USE L OR F SUFFIX!)");
  }
  Steps steps;
  const Figure value = steps.figure("volume", [&] { return volumeOfEntry(o.entry); });
  Figure litres, cubic_feet;
  if (unit == VolumeUnit::Litres) {
    litres = value;
    if (value)
      cubic_feet = steps.figure("cubic feet", [&] { return sv::litresToCubicFeet(*value); });
  } else {
    cubic_feet = value;
    if (value) litres = steps.figure("litres", [&] { return sv::cubicFeetToLitres(*value); });
  }

  Output out;
  out.add("volume_l", litres);
  out.add("volume_ft3", cubic_feet);
  out.text.push_back(unit == VolumeUnit::Litres
                         ? answer(litres) + "liters =" + answer(cubic_feet) + "cubic feet"
                         : answer(cubic_feet) + "cubic feet =" + answer(litres) + "liters");
  return finish(context, "convert", out, o.output, steps);
}

}  // namespace

void addConvertCommand(CLI::App& app, Context& context, Run& run) {
  auto o = std::make_shared<ConvertOptions>();
  CLI::App* c = app.add_subcommand("convert", "litre <==> cubic foot conversion");
  c->add_option("volume", o->entry,
                "the volume followed by L or F for litres or cubic feet (such as 99.9L)")
      ->required()
      ->type_name("VOLUME");
  addFormatOption(*c, o->output);  // its answer is in both units
  c->callback([&context, &run, o] { run = [&context, o] { return runConvert(context, *o); }; });
}

}  // namespace sv::cli
