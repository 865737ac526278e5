#include "cli/output.h"

#include <algorithm>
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
// text that reads back the same double.
Json number(double value) {
  if (value == std::trunc(value) && std::fabs(value) < 1e15) {
    return Json(static_cast<long long>(value));
  }
  return Json(value);
}

Figure fieldFigure(const Field& field) {
  const Figure& figure = std::get<Figure>(field.value);
  if (field.entered && figure) return asEntered(*figure);
  return figure;
}

Json jsonValue(const Field& field) {
  if (const auto* text = std::get_if<std::string>(&field.value)) return *text;
  if (const auto* flag = std::get_if<bool>(&field.value)) return *flag;
  const Figure figure = fieldFigure(field);
  return figure ? number(*figure) : Json(nullptr);
}

std::string csvNumber(const Figure& figure) {
  if (!figure) return {};
  return number(*figure).dump();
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

Json jsonObject(const Output& output) {
  Json object = Json::object();
  for (const Field& field : output.fields) object[field.key] = jsonValue(field);
  if (output.table) {
    Json rows = Json::array();
    const Table& table = *output.table;
    for (size_t r = 0; r < table.rows.size(); ++r) {
      const std::vector<Figure>& row = table.rows[r];
      Json item = Json::object();
      for (size_t i = 0; i < table.textColumns.size() && r < table.texts.size(); ++i) {
        item[table.textColumns[i]] = table.texts[r][i];
      }
      for (size_t i = 0; i < row.size(); ++i) {
        item[output.table->columns[i]] = row[i] ? number(*row[i]) : Json(nullptr);
      }
      rows.push_back(item);
    }
    object[output.table->key] = rows;
  }
  return object;
}

void writeJson(const Json& json, std::ostream& out) {
  // A text that is not UTF-8 (a name given in another encoding) must not
  // end the command: its bad bytes become U+FFFD.
  out << json.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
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
  std::vector<std::string> cells;
  if (output.table) {
    const Table& table = *output.table;
    for (size_t r = 0; r < table.rows.size(); ++r) {
      cells.clear();
      for (size_t i = 0; i < table.textColumns.size() && r < table.texts.size(); ++i) {
        cells.push_back(csvText(table.texts[r][i]));
      }
      for (const Figure& f : table.rows[r]) cells.push_back(csvNumber(f));
      out << lead;
      writeCsvRow(cells, out);
    }
    return;
  }
  for (const Field& field : output.fields) cells.push_back(csvValue(field));
  out << lead;
  writeCsvRow(cells, out);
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
    case Format::Json:
      writeJson(jsonObject(output), out);
      break;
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
      Json array = Json::array();
      for (const auto& [file, output] : results) {
        Json object = Json::object();
        object["file"] = file;
        object.update(jsonObject(output));
        array.push_back(std::move(object));
      }
      writeJson(array, out);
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
