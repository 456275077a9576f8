// The TOML configuration file: the file checks made before the parser sees
// it, and the parse itself.
#include "config_file.h"

#include <system_error>
#include <vector>

#include "orun/filesystem.h"

namespace orun::config_file {

namespace {

// Skips the string that starts at text[i] (a quote); i ends on its closing
// quote, or at the end of the text. Newlines inside multi-line strings count.
void SkipString(std::string_view text, size_t& i, size_t& line) {
  const char quote = text[i];
  const bool basic = quote == '"';
  const bool multi_line = text.substr(i, 3) == std::string_view(quote == '"' ? "\"\"\"" : "'''");
  i += multi_line ? 3 : 1;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (basic && c == '\\') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++line;
      ++i;
      continue;
    }
    if (c == '\n') {
      ++line;
      if (!multi_line) return;  // an unterminated string: the parser reports it
      continue;
    }
    if (c != quote) continue;
    if (!multi_line) return;
    if (text.substr(i, 3) == std::string_view(basic ? "\"\"\"" : "'''")) {
      i += 2;
      // Up to two more quotes belong to the string's content.
      while (i + 1 < text.size() && text[i + 1] == quote) ++i;
      return;
    }
  }
}

}  // namespace

size_t FirstLineNestedDeeperThan(std::string_view text, size_t max_nesting) {
  // Each open array or inline table, with the level of what lies inside it.
  struct Open {
    char bracket;
    size_t inside;
  };
  std::vector<Open> open;
  size_t line = 1;
  size_t outside = 0;      // the level the key being read starts at
  size_t key_parts = 0;    // its parts so far (dots + 1)
  size_t value_level = 0;  // the level of the value being read
  size_t table_level = 0;  // the parts of the last table header: keys below it start there
  bool in_key = true, header = false;
  const auto start_key = [&](size_t level) {
    in_key = true;
    outside = level;
    key_parts = 0;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      if (open.empty()) {
        start_key(table_level);
        header = false;
      }
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r') continue;
    if (c == '#') {
      while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
      continue;
    }
    if (in_key) {
      if (c == '[' && open.empty() && key_parts == 0) {
        header = true;  // [table] or [[array of tables]]; its parts count from the top
        outside = 0;
        continue;
      }
      if (c == ']' && header) {
        in_key = false;
        table_level = key_parts;
        value_level = 0;
        continue;
      }
      if (c == '=') {
        in_key = false;
        value_level = outside + key_parts;
        continue;
      }
      if (c == '.') {
        if (key_parts == 0) key_parts = 1;
        ++key_parts;
      } else if (c == '}' && !open.empty()) {
        value_level = open.back().inside - 1;  // an empty inline table
        open.pop_back();
        in_key = false;
        continue;
      } else if (key_parts == 0) {
        key_parts = 1;
      }
      if (c == '"' || c == '\'') SkipString(text, i, line);
      if (outside + key_parts > max_nesting) return line;
      continue;
    }
    if (c == '"' || c == '\'') {
      SkipString(text, i, line);
      continue;
    }
    if (c == '[' || c == '{') {
      open.push_back({c, value_level + 1});
      if (value_level + 1 > max_nesting) return line;
      if (c == '{') {
        // The table is the value of the key before it; its own keys are the
        // next level, as the parts of a dotted key are.
        start_key(value_level);
      } else {
        value_level += 1;
      }
      continue;
    }
    if ((c == ']' || c == '}') && !open.empty()) {
      value_level = open.back().inside - 1;
      open.pop_back();
      continue;
    }
    if (c == ',' && !open.empty()) {
      if (open.back().bracket == '{') {
        start_key(open.back().inside - 1);
      } else {
        value_level = open.back().inside;
      }
    }
  }
  return 0;
}

std::optional<toml::table> Read(const std::filesystem::path& path, spdlog::logger* log,
                                std::string_view consequence) {
  const std::string label = filesystem::PathToUtf8(path);
  std::error_code error;
  const auto type = std::filesystem::status(path, error).type();
  // A link whose target is missing is named like a file but leads to none.
  std::error_code link_error;
  const bool dangling =
      type == std::filesystem::file_type::not_found &&
      std::filesystem::is_symlink(std::filesystem::symlink_status(path, link_error));
  if (dangling || (type != std::filesystem::file_type::regular &&
                   type != std::filesystem::file_type::not_found && !error)) {
    ORUN_LOG_ERROR(log, "Configuration file '{}' is not a file{}; {}", label,
                   dangling ? " (a link to something that does not exist)" : "", consequence);
    return std::nullopt;
  }
  std::string content;
  if (!filesystem::ReadWholeFile(path, content)) {
    ORUN_LOG_ERROR(log, "Cannot read configuration file '{}'; {}", label, consequence);
    return std::nullopt;
  }
  if (const size_t line = FirstLineNestedDeeperThan(content)) {
    ORUN_LOG_ERROR(log, "{}:{}: the configuration nests deeper than {} levels; {}", label, line,
                   kMaxNesting, consequence);
    return std::nullopt;
  }
  try {
    return toml::parse(content, label);
  } catch (const toml::parse_error& e) {
    ORUN_LOG_ERROR(log, "Configuration file '{}' is malformed at line {}, column {}: {}; {}", label,
                   e.source().begin.line, e.source().begin.column, e.description(), consequence);
  } catch (const std::exception& e) {
    ORUN_LOG_ERROR(log, "Reading configuration file '{}' failed: {}; {}", label, e.what(),
                   consequence);
  }
  return std::nullopt;
}

}  // namespace orun::config_file
