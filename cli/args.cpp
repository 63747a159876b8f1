/*
 * Keeps each option as a record holding the address of the caller's variable, then walks argv once
 * and writes through those addresses. Flags carry a pointer to a bool, while value options carry a
 * function that checks and stores. All numbers, including those callers check themselves, pass
 * through one template, so ranges and messages agree. Options are declared first, then parse runs,
 * and only then does given() have an answer. The variables must outlive the parse.
 */
#include "args.h"

#include <algorithm>
#include <charconv>
#include <ostream>
#include <type_traits>

namespace sandtomb::cli {

Args::Args(std::string command, std::string synopsis, std::string summary)
    : command_(std::move(command)), synopsis_(std::move(synopsis)), summary_(std::move(summary)) {}

Args& Args::flag(std::string name, bool& out, std::string help) {
  // The non-null pointer is how parse recognises an option without a value. Parse only ever writes
  // true, so the caller's initial value is the default.
  options_.push_back({std::move(name), "", std::move(help), {}, &out});
  return *this;
}

Args& Args::text(std::string name, std::string metavar, std::string& out, std::string help,
                 std::function<std::optional<std::string>(const std::string&)> check) {
  // The check is moved into the function but `out` is held by reference. A refused value leaves
  // the caller's string as it was.
  auto take = [&out, check = std::move(check)](const std::string& v) -> std::optional<std::string> {
    if (check)
      if (auto problem = check(v)) return problem;
    out = v;
    return std::nullopt;
  };
  options_.push_back({std::move(name), std::move(metavar), std::move(help), std::move(take), nullptr});
  return *this;
}

namespace {

// A whole number from lo to hi in `text`, or the reason it is not one.
template <class T>
std::optional<std::string> wholeNumber(const std::string& text, T lo, T hi, T& out) {
  const std::string range = "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
  if (text.empty()) return "is empty; give " + range;
  const std::string quoted = "'" + text + "'";
  T v = 0;
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, v);
  if (r.ec == std::errc::result_out_of_range) return quoted + (text[0] == '-' ? " is too small" : " is too large") + "; give " + range;
  // from_chars stops at the first character that does not fit: "12x" yields 12 with ptr short of
  // the end, so it is refused here.
  if (r.ec != std::errc{} || r.ptr != end) {
    // from_chars accepts no minus sign for an unsigned type, so "-5" fails as malformed and gets
    // its own message here.
    if (std::is_unsigned_v<T> && text[0] == '-' && text.size() > 1) return quoted + " is negative; give " + range;
    return quoted + " is not " + range;
  }
  if (v < lo || v > hi) return quoted + " is out of range; give " + range;
  out = v;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> Args::checkWholeNumber(const std::string& text, long long lo, long long hi,
                                                  long long& out) {
  return wholeNumber(text, lo, hi, out);
}

// T is the type that is parsed and Out the one stored. The int overload parses as long long, and
// its bounds are ints, so the cast cannot lose anything.
template <class T, class Out>
Args& Args::wholeNumberOption(std::string name, T lo, T hi, Out& out, std::string help) {
  auto take = [&out, lo, hi](const std::string& v) -> std::optional<std::string> {
    T n = 0;
    if (auto problem = wholeNumber(v, lo, hi, n)) return problem;
    out = static_cast<Out>(n);
    return std::nullopt;
  };
  options_.push_back({std::move(name), "N", std::move(help), take, nullptr});
  return *this;
}

Args& Args::number(std::string name, long long lo, long long hi, long long& out, std::string help) {
  return wholeNumberOption(std::move(name), lo, hi, out, std::move(help));
}

Args& Args::number(std::string name, int lo, int hi, int& out, std::string help) {
  return wholeNumberOption(std::move(name), static_cast<long long>(lo), static_cast<long long>(hi), out,
                           std::move(help));
}

Args& Args::number(std::string name, std::uint64_t lo, std::uint64_t hi, std::uint64_t& out, std::string help) {
  return wholeNumberOption(std::move(name), lo, hi, out, std::move(help));
}

Args& Args::positionals(std::string metavar, std::size_t min, std::size_t max, std::vector<std::string>& out) {
  positionalName_ = std::move(metavar);
  minPositionals_ = min;
  maxPositionals_ = max;
  positionals_ = &out;
  return *this;
}

const Args::Option* Args::find(const std::string& name) const {
  for (const Option& o : options_)
    if (o.name == name) return &o;
  return nullptr;
}

bool Args::given(const std::string& name) const {
  return std::find(given_.begin(), given_.end(), name) != given_.end();
}

std::string Args::usageLine() const { return "usage: sandtomb-cli " + command_ + " " + synopsis_; }

std::string Args::help() const {
  std::string h = usageLine() + "\n" + summary_ + "\n";
  if (!options_.empty()) h += "\noptions:\n";
  for (const Option& o : options_) {
    std::string left = "  " + o.name + (o.metavar.empty() ? "" : " " + o.metavar);
    // Help texts line up at column 26: "  --mummies KINDS" has 17 characters and gets 9 spaces. A
    // longer left side gets two spaces instead of being cut.
    if (left.size() < 26) left.resize(26, ' ');
    else left += "  ";
    h += left + o.help + "\n";
  }
  h += "  --help                  print this help\n";
  return h;
}

int Args::usageError(std::ostream& err, const std::string& problem) const {
  err << "sandtomb-cli " << command_ << ": " << problem << "\n" << usageLine() << "\n";
  return kExitUsage;
}

std::optional<int> Args::parse(int argc, char** argv, std::ostream& out, std::ostream& err) const {
  // Names and words start afresh on each parse, but option variables keep whatever an earlier
  // parse stored.
  given_.clear();
  if (positionals_) positionals_->clear();
  bool optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (!optionsEnd && (a == "--help" || a == "-h")) {
      out << help();
      return kExitOk;
    }
    if (!optionsEnd && a == "--") {
      optionsEnd = true;
      continue;
    }
    // A lone "-" is too short to be an option and counts as a word.
    if (!optionsEnd && a.size() > 1 && a[0] == '-') {
      // --name=VALUE is --name VALUE.
      const std::size_t eq = a.rfind("--", 0) == 0 ? a.find('=') : std::string::npos;
      // Without "=" eq is npos, and substr then returns the whole argument.
      const std::string name = a.substr(0, eq);
      const Option* o = find(name);
      if (!o) return usageError(err, "unknown option '" + name + "'");
      given_.push_back(name);
      if (o->flag) {
        if (eq != std::string::npos) return usageError(err, name + " takes no value");
        *o->flag = true;
        continue;
      }
      std::string value;
      // The next argument is taken even if it starts with a dash: in "--seed --gate" the seed's
      // value is "--gate", which the number check refuses. "--title=" gives an empty value.
      if (eq != std::string::npos) value = a.substr(eq + 1);
      else if (i + 1 < argc) value = argv[++i];
      else return usageError(err, name + " needs a value (" + o->metavar + ")");
      if (auto problem = o->take(value)) return usageError(err, name + ": " + *problem);
      continue;
    }
    // With a limit of one, naming both words tells the user more than the general message below.
    if (positionals_ && maxPositionals_ == 1 && positionals_->size() == 1)
      return usageError(err, "more than one " + positionalName_ + " given ('" + positionals_->front() + "' and '" + a + "')");
    if (!positionals_ || positionals_->size() >= maxPositionals_)
      return usageError(err, "unexpected argument '" + a + "'");
    positionals_->push_back(a);
  }
  if (positionals_ && positionals_->size() < minPositionals_)
    return usageError(err, "no " + positionalName_ + " given");
  return std::nullopt;
}

}  // namespace sandtomb::cli
