#include "cli/output.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "cli/shown_text.h"
#include "cli/values.h"
#include "core/figure.h"
#include "core/number_format.h"

namespace sv::cli {

namespace {

using Json = nlohmann::ordered_json;

// A whole number without a fraction (20, not 20.0); any other as the shortest
// text that reads back the same double, in the JSON library's own digits (not
// std::to_chars', which differ in the last digit of about one figure in two
// thousand: the output of earlier versions stays byte for byte).
void appendNumber(std::string& out, double value) {
  char buffer[40];
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  if (value == std::trunc(value) && std::fabs(value) < 1e15) {
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
    out.append(buffer, r.ptr);
    return;
  }
  const char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, static_cast<size_t>(end - buffer));
}

Figure fieldFigure(const Field& field) {
  const Figure& figure = std::get<Figure>(field.value);
  if (field.entered && figure) return asEntered(*figure);
  return figure;
}

void appendFigure(std::string& out, const Figure& figure) {
  if (figure) {
    appendNumber(out, *figure);
  } else {
    out += "null";
  }
}

// A text as a JSON string. A text that is not UTF-8 (a name given in another
// encoding) must not end the command: its bad bytes become U+FFFD.
void appendJsonText(std::string& out, const std::string& text) {
  out += Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

void appendJsonValue(std::string& out, const Field& field) {
  if (const auto* text = std::get_if<std::string>(&field.value)) {
    appendJsonText(out, *text);
  } else if (const auto* flag = std::get_if<bool>(&field.value)) {
    out += *flag ? "true" : "false";
  } else {
    appendFigure(out, fieldFigure(field));
  }
}

std::string csvNumber(const Figure& figure) {
  if (!figure) return {};
  std::string text;
  appendNumber(text, *figure);
  return text;
}

std::string csvText(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string csvValue(const Field& field) {
  if (const auto* text = std::get_if<std::string>(&field.value)) return csvText(*text);
  if (const auto* flag = std::get_if<bool>(&field.value)) return *flag ? "true" : "false";
  return csvNumber(fieldFigure(field));
}

void writeCsvRow(const std::vector<std::string>& cells, std::ostream& out) {
  for (size_t i = 0; i < cells.size(); ++i) out << (i ? "," : "") << cells[i];
  out << "\n";
}

// The object of a result, indented by `indent` as a pretty JSON writer indents
// by two: its fields in their order (a batch's file first), then its table.
// Written directly, each figure formatted once: a document built first was
// most of a long table's time.
void appendJsonObject(std::string& out, const Output& output, const std::string* file,
                      size_t indent) {
  const std::string inner(indent + 2, ' ');
  bool first = true;
  auto key = [&](const std::string& name) {
    out += first ? "{\n" : ",\n";
    first = false;
    out += inner;
    appendJsonText(out, name);
    out += ": ";
  };
  if (file != nullptr) {
    key("file");
    appendJsonText(out, *file);
  }
  for (const Field& field : output.fields) {
    key(field.key);
    appendJsonValue(out, field);
  }
  if (output.table) {
    const Table& table = *output.table;
    key(table.key);
    if (table.rows.empty()) {
      out += "[]";
    } else {
      // The row's keys as they stand before each cell, made once: its texts'
      // (a record's name) ahead of its figures'.
      std::vector<std::string> names;
      names.reserve(table.textColumns.size() + table.columns.size());
      auto name = [&](const std::string& column) {
        std::string text = inner + "    ";
        appendJsonText(text, column);
        names.push_back(text + ": ");
      };
      for (const std::string& column : table.textColumns) name(column);
      for (const std::string& column : table.columns) name(column);
      out += "[\n";
      for (size_t r = 0; r < table.rows.size(); ++r) {
        const std::vector<Figure>& row = table.rows[r];
        const size_t texts = r < table.texts.size() ? table.textColumns.size() : 0;
        const size_t cells = texts + row.size();
        out += inner;
        out += "  ";
        if (cells == 0) {
          out += "{}";
        } else {
          out += "{\n";
          for (size_t i = 0; i < cells; ++i) {
            if (i < texts) {
              out += names[i];
              appendJsonText(out, table.texts[r][i]);
            } else {
              out += names[table.textColumns.size() + i - texts];
              appendFigure(out, row[i - texts]);
            }
            out += i + 1 < cells ? ",\n" : "\n";
          }
          out += inner;
          out += "  }";
        }
        out += r + 1 < table.rows.size() ? ",\n" : "\n";
      }
      out += inner;
      out += ']';
    }
  }
  if (first) {
    out += "{}";
  } else {
    out += '\n';
    out.append(indent, ' ');
    out += '}';
  }
}

// A table's columns, or a design's keys: a table is one row per table line, a design one row.
std::vector<std::string> csvHeader(const Output& output) {
  if (output.table) {
    std::vector<std::string> columns = output.table->textColumns;
    columns.insert(columns.end(), output.table->columns.begin(), output.table->columns.end());
    return columns;
  }
  std::vector<std::string> keys;
  keys.reserve(output.fields.size());
  for (const Field& field : output.fields) keys.push_back(field.key);
  return keys;
}

// The rows of the CSV form under its header, each led by `lead`.
void writeCsvRows(const Output& output, const std::string& lead, std::ostream& out) {
  std::string text;
  if (output.table) {
    const Table& table = *output.table;
    for (size_t r = 0; r < table.rows.size(); ++r) {
      const std::vector<Figure>& row = table.rows[r];
      text += lead;
      bool first = true;
      for (size_t i = 0; i < table.textColumns.size() && r < table.texts.size(); ++i) {
        if (!first) text += ',';
        first = false;
        text += csvText(table.texts[r][i]);
      }
      for (const Figure& figure : row) {
        if (!first) text += ',';
        first = false;
        if (figure) appendNumber(text, *figure);
      }
      text += '\n';
    }
  } else {
    text += lead;
    for (size_t i = 0; i < output.fields.size(); ++i) {
      if (i > 0) text += ',';
      text += csvValue(output.fields[i]);
    }
    text += '\n';
  }
  out << text;
}

}  // namespace

void writeMeasurement(const Table& table, const std::vector<std::string>& comments,
                      std::ostream& out) {
  for (const std::string& comment : comments) out << "* " << comment << "\n";
  for (const std::vector<Figure>& row : table.rows) {
    if (row.size() < 3 || !row[0] || !row[1] || !row[2]) continue;
    out << csvNumber(row[0]) << " " << csvNumber(row[1]) << " " << csvNumber(row[2]) << "\n";
  }
}

void write(const Output& output, Format format, std::ostream& out) {
  switch (format) {
    case Format::Text:
      // A driver's name is the user's text: its control bytes are shown, not obeyed.
      for (const std::string& line : output.text) out << escapedControls(line) << "\n";
      break;
    case Format::Json: {
      std::string text;
      appendJsonObject(text, output, nullptr, 0);
      text += '\n';
      out << text;
      break;
    }
    case Format::Csv:
      writeCsvRow(csvHeader(output), out);
      writeCsvRows(output, "", out);
      break;
  }
}

void writeBatch(const std::vector<std::pair<std::string, Output>>& results, Format format,
                std::ostream& out) {
  switch (format) {
    case Format::Text:
      for (size_t i = 0; i < results.size(); ++i) {
        if (i > 0) out << "\n";
        out << escapedControls(results[i].first) << ":\n";
        write(results[i].second, format, out);
      }
      break;
    case Format::Json: {
      std::string text = results.empty() ? "[]" : "[\n";
      for (size_t i = 0; i < results.size(); ++i) {
        text += "  ";
        appendJsonObject(text, results[i].second, &results[i].first, 2);
        text += i + 1 < results.size() ? ",\n" : "\n]";
      }
      text += '\n';
      out << text;
      break;
    }
    case Format::Csv:
      if (results.empty()) break;
      {
        std::vector<std::string> header{"file"};
        const std::vector<std::string> columns = csvHeader(results.front().second);
        header.insert(header.end(), columns.begin(), columns.end());
        writeCsvRow(header, out);
      }
      for (const auto& [file, output] : results) writeCsvRows(output, csvText(file) + ",", out);
      break;
  }
}

void addColumns(std::vector<std::string>& text, const std::vector<TextColumn>& columns,
                const std::vector<std::vector<Figure>>& rows) {
  // Each column as wide as its widest cell: a figure wider than its mask widens it.
  std::vector<std::vector<std::string>> cells;
  cells.reserve(rows.size() + 1);
  std::vector<std::string> heading;
  heading.reserve(columns.size());
  for (const TextColumn& c : columns) heading.push_back(c.heading);
  cells.push_back(heading);
  for (const std::vector<Figure>& row : rows) {
    std::vector<std::string> line;
    line.reserve(columns.size());
    for (size_t i = 0; i < columns.size() && i < row.size(); ++i) {
      line.push_back(masked(columns[i].mask, row[i]));
    }
    cells.push_back(line);
  }
  std::vector<size_t> widths;
  widths.reserve(columns.size());
  for (const TextColumn& c : columns) widths.push_back(c.mask.size());
  for (const std::vector<std::string>& line : cells) {
    for (size_t i = 0; i < line.size(); ++i) widths[i] = std::max(widths[i], line[i].size());
  }
  for (const std::vector<std::string>& line : cells) {
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
      if (i > 0) out += "  ";
      if (line[i].size() < widths[i]) out.append(widths[i] - line[i].size(), ' ');
      out += line[i];
    }
    text.push_back(out);
  }
}

std::string masked(std::string_view mask, const Figure& value) {
  if (!value) return formatFigure(mask, value);
  return formatMask(mask, *value, MaskStyle::Plain);
}

}  // namespace sv::cli
