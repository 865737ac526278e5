#include "cli/parse_messages.h"

#include <algorithm>
#include <cctype>

#include "cli/help_text.h"

namespace sv::cli {

namespace {

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A value, not an option, though it begins with "-": a negative number, -inf, -nan.
bool negativeValue(const std::string& arg) {
  if (arg.size() < 2 || arg[0] != '-') return false;
  const char c = arg[1];
  if ((c >= '0' && c <= '9') || c == '.') return true;
  const std::string word = lower(arg.substr(1));
  return word.starts_with("inf") || word.starts_with("nan");
}

// Edits from one word to the other: a letter added, dropped, changed, or two
// neighbours swapped.
size_t editDistance(const std::string& a, const std::string& b) {
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

// The innermost command that the parse reached: plot, power sealed ...
const CLI::App& innermost(const CLI::App& app) {
  for (const CLI::App* sub : app.get_subcommands()) {
    if (sub->parsed()) return innermost(*sub);
  }
  return app;
}

std::string commandPath(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::App* a = &app; a != nullptr && a->get_parent() != nullptr; a = a->get_parent()) {
    names.insert(names.begin(), a->get_name());
  }
  std::string path;
  for (const std::string& name : names) {
    if (!path.empty()) path += ' ';
    path += name;
  }
  return path;
}

// The long options a command takes, its parents' included where they fall through.
std::vector<std::string> optionNames(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::App* a = &app; a != nullptr; a = a->get_parent()) {
    for (const CLI::Option* option : a->get_options()) {
      for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    }
    if (!a->get_fallthrough()) break;
  }
  return names;
}

std::vector<std::string> subcommandNames(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::App* sub : app.get_subcommands({})) names.push_back(sub->get_name());
  return names;
}

std::string didYouMean(const std::string& word, const std::vector<std::string>& names) {
  const std::string near = nearest(word, names);
  return near.empty() ? "" : " (did you mean " + near + "?)";
}

// "--fs: At Most 1 required but received 2": the option named before the colon.
std::string optionOf(const std::string& what) {
  const size_t colon = what.find(':');
  return colon == std::string::npos ? std::string() : what.substr(0, colon);
}

std::string extrasMessage(const CLI::App& app) {
  const CLI::App& at = innermost(app);
  std::vector<std::string> extras = at.remaining();
  if (extras.empty()) extras = app.remaining(true);
  const std::string path = commandPath(at);
  const std::string where = path.empty() ? "" : path + ": ";
  if (extras.empty()) return where + "unexpected arguments";
  const std::string& first = extras.front();
  if (first.starts_with("-")) {
    const std::string name = first.substr(0, first.find('='));
    return where + "unknown option " + name + didYouMean(name, optionNames(at)) + "; sonavent " +
           (path.empty() ? "" : path + " ") + "--help lists the options";
  }
  // A second design word where one stands already: power sealed ported.
  if (const CLI::App* parent = at.get_parent()) {
    const std::vector<std::string> words = subcommandNames(*parent);
    if (std::find(words.begin(), words.end(), first) != words.end()) {
      return commandPath(*parent) + ": one of " + listed(words, "or") + ", not " + at.get_name() +
             " and " + first;
    }
  }
  std::string given;
  for (const std::string& e : extras) given += (given.empty() ? "" : " ") + e;
  const std::vector<std::string> words = subcommandNames(at);
  if (!words.empty()) {
    return where + "\"" + given + "\" is not one of " + listed(words, "or") +
           didYouMean(first, words);
  }
  return where + "\"" + given + "\" is neither an option nor the value of one (sonavent " +
         (path.empty() ? "" : path + " ") + "--help lists the options)";
}

}  // namespace

std::vector<std::string> meantArguments(const std::vector<std::string>& args) {
  std::vector<std::string> meant;
  meant.reserve(args.size() + 1);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.starts_with("--") && arg.size() > 3 && arg.back() == '=' &&
        arg.find('=') == arg.size() - 1) {
      meant.push_back(arg.substr(0, arg.size() - 1));
      meant.emplace_back();
    } else if (arg.starts_with("--") && arg.size() > 2 && arg.find('=') == std::string::npos &&
               i + 1 < args.size() && negativeValue(args[i + 1])) {
      meant.push_back(arg + "=" + args[++i]);
    } else {
      meant.push_back(arg);
    }
  }
  return meant;
}

std::string nearest(const std::string& word, const std::vector<std::string>& names) {
  std::string best;
  size_t best_distance = word.size() <= 4 ? 1 : 2;
  bool found = false;
  for (const std::string& name : names) {
    const size_t d = editDistance(lower(word), lower(name));
    if (d <= best_distance && (!found || d < best_distance)) {
      best = name;
      best_distance = d;
      found = true;
    }
  }
  return found ? best : std::string();
}

std::string parseMessage(const CLI::ParseError& error, const CLI::App& app) {
  std::string what = error.what();
  const std::string option = optionOf(what);
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) return extrasMessage(app);
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr && !option.empty()) {
    if (what.find("missing") != std::string::npos) return option + ": no value given";
    return option + ": given more than once (give it once)";
  }
  // In the words of the help's sentences.
  if (dynamic_cast<const CLI::ExcludesError*>(&error) != nullptr) {
    // "--qtc excludes --volume"
    const size_t at = what.find(" excludes ");
    if (at != std::string::npos) {
      return what.substr(0, at) + ": cannot be used with " + what.substr(at + 10) +
             " (give one of them)";
    }
  }
  if (dynamic_cast<const CLI::RequiresError*>(&error) != nullptr) {
    const size_t at = what.find(" requires ");
    if (at != std::string::npos) return what.substr(0, at) + ": needs " + what.substr(at + 10);
  }
  if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr &&
      what.find("subcommand") != std::string::npos) {
    const CLI::App& at = innermost(app);
    const std::string path = commandPath(at);
    std::vector<std::string> words;
    for (const std::string& w : subcommandNames(at)) {
      std::string word = path;
      word += " ";
      word += w;
      word += " ...";
      words.push_back(std::move(word));
    }
    return path + ": which one? " + listed(words, "or") + " (sonavent " + path + " --help)";
  }
  if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr && !option.empty()) {
    // "--format: xml not in {text,json,csv}"
    const size_t open = what.find('{');
    const size_t close = what.rfind('}');
    const size_t given_at = option.size() + 2;
    const size_t not_in = what.find(" not in ");
    if (open != std::string::npos && close != std::string::npos && not_in != std::string::npos) {
      const std::string given = what.substr(given_at, not_in - given_at);
      std::vector<std::string> choices;
      std::string choice;
      for (const char c : what.substr(open + 1, close - open - 1)) {
        if (c == ',') {
          choices.push_back(choice);
          choice.clear();
        } else {
          choice += c;
        }
      }
      choices.push_back(choice);
      return option + ": \"" + given + "\" is not one of " + listed(choices, "or") +
             didYouMean(given, choices);
    }
  }
  return what;
}

}  // namespace sv::cli
