#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// The result of a command in the three forms the command line writes: aligned
// text lines as the screens show them, one JSON object, or CSV.

namespace sv::cli {

enum class Format { Text, Json, Csv };

// A figure of the result; empty when the step that computes it failed.
using Figure = std::optional<double>;

struct Field {
  std::string key;  // JSON key and CSV column, with its unit: "volume_ft3"
  std::variant<std::string, Figure, bool> value;
  // An entry or a file's value, which single precision holds: written as the
  // shortest decimal that reads back as the same single-precision value.
  bool entered = false;
};

// A table of figures: JSON array of objects, the CSV rows, the text lines.
struct Table {
  std::string key;  // the JSON array: "response"
  std::vector<std::string> columns;
  std::vector<std::vector<Figure>> rows;
  // Columns of text ahead of the figures' (a record's name), a row of cells for each row.
  std::vector<std::string> textColumns{};
  std::vector<std::vector<std::string>> texts{};
};

struct Output {
  std::vector<Field> fields;
  std::optional<Table> table;
  // The text form, written by the command with the screens' masks.
  std::vector<std::string> text;

  void add(std::string key, Figure value) { fields.push_back({std::move(key), value}); }
  void add(std::string key, std::string value) {
    fields.push_back({std::move(key), std::move(value)});
  }
  void addFlag(std::string key, bool value) { fields.push_back({std::move(key), value}); }
  // A figure that echoes what was typed or read from a file (0.35, not
  // 0.3499999940395355); a computed one in the same key keeps its double.
  void addEntered(std::string key, Figure value) {
    fields.push_back({std::move(key), value, true});
  }
};

void write(const Output& output, Format format, std::ostream& out);

// The results of one command over several driver files, each named by its file:
// one JSON array of the objects (each with "file" first), one CSV table (a
// "file" column first, the header once), or the text blocks, each under its
// file's name and a blank line apart.
void writeBatch(const std::vector<std::pair<std::string, Output>>& results, Format format,
                std::ostream& out);

// A table of frequency, value and degrees as crossover tools read a measurement
// (FRD: dB, ZMA: ohms): "*" lines with the comments, then one line a point,
// each figure as the JSON form has it; a row with a figure not computed is left out.
void writeMeasurement(const Table& table, const std::vector<std::string>& comments,
                      std::ostream& out);

// A column of a table's text form: its heading, and the mask of its figures.
struct TextColumn {
  std::string heading;
  std::string mask;
};
// The headings and then the rows, each column right-aligned two blanks after
// the one before it, as wide as its widest cell.
void addColumns(std::vector<std::string>& text, const std::vector<TextColumn>& columns,
                const std::vector<std::vector<Figure>>& rows);

// A mask filled with a figure as plain text shows it (the field widened to a
// figure that overflows it, no "-0.00", a leading zero), or with its number
// field blanked when the figure was not computed (as the screens show it).
std::string masked(std::string_view mask, const Figure& value);

}  // namespace sv::cli
