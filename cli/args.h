// One argument parser for every subcommand: options are declared with where
// their values go, numbers are checked once, every problem is reported in one
// style, and `--help` prints the subcommand's own usage.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace sandtomb::cli {

// Exit statuses of the subcommands.
constexpr int kExitOk = 0;
constexpr int kExitBadInput = 1;    // a level or settings file that cannot be used
constexpr int kExitUsage = 2;       // bad arguments
constexpr int kExitUnwinnable = 3;  // solve: the level cannot be won
constexpr int kExitIncomplete = 4;  // solve: the state limit was reached; run: a step failed
constexpr int kExitNotSaved = 5;    // sim, run: a change of the settings file could not be saved

class Args {
 public:
  // `synopsis` follows the command's name in the usage line ("LEVEL [options]").
  Args(std::string command, std::string synopsis, std::string summary);

  // --name (no value).
  Args& flag(std::string name, bool& out, std::string help);
  // --name VALUE; `check` may refuse a value with a reason.
  Args& text(std::string name, std::string metavar, std::string& out, std::string help,
             std::function<std::optional<std::string>(const std::string&)> check = {});
  // --name N, a whole number from lo to hi.
  Args& number(std::string name, long long lo, long long hi, long long& out, std::string help);
  Args& number(std::string name, int lo, int hi, int& out, std::string help);
  Args& number(std::string name, std::uint64_t lo, std::uint64_t hi, std::uint64_t& out, std::string help);
  // Words that are not options, at least `min` and at most `max` of them.
  Args& positionals(std::string metavar, std::size_t min, std::size_t max, std::vector<std::string>& out);

  // Parses argv (argv[0] is the subcommand's name). Returns nothing to go on,
  // or the status to exit with now: 0 after --help, kExitUsage after a
  // problem (with the message and the usage line on `err`).
  std::optional<int> parse(int argc, char** argv, std::ostream& out, std::ostream& err) const;
  // Whether --name was given in the last parse.
  bool given(const std::string& name) const;

  // A problem found after parsing: reported like the parser's own.
  int usageError(std::ostream& err, const std::string& problem) const;
  std::string usageLine() const;
  std::string help() const;

  // A whole number from lo to hi, or the reason it is not one.
  static std::optional<std::string> checkWholeNumber(const std::string& text, long long lo, long long hi,
                                                     long long& out);

 private:
  struct Option {
    std::string name, metavar, help;
    // Null for a flag; otherwise stores the value or returns the problem.
    std::function<std::optional<std::string>(const std::string&)> take;
    bool* flag = nullptr;
  };
  const Option* find(const std::string& name) const;
  template <class T, class Out>
  Args& wholeNumberOption(std::string name, T lo, T hi, Out& out, std::string help);

  std::string command_, synopsis_, summary_;
  std::vector<Option> options_;
  std::string positionalName_;
  std::size_t minPositionals_ = 0, maxPositionals_ = 0;
  std::vector<std::string>* positionals_ = nullptr;
  mutable std::vector<std::string> given_;
};

}  // namespace sandtomb::cli
