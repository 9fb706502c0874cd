/*
 * Evaluates art formulas directly while reading them, without building a tree. Env::Eval hands a
 * string to a Parser, which comes back to Env::Lookup for each name; Lookup in turn evaluates that
 * parameter's own formula through Eval. Values are cached per Env, so parameters must not change
 * once they have been looked up. Errors are thrown as std::runtime_error.
 */
#include "Expr.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vw::artgen {

// The scaled value must fit a signed 64-bit integer, so x has to stay within about 9.2e12 either
// way.
double HashUnit(double x) {
  // Hash the bits of the value rounded to 1e-6, so 3 and 3.0000000001 give the same result.
  auto v = static_cast<uint64_t>(static_cast<int64_t>(std::llround(x * 1e6)));
  v ^= v >> 33;
  v *= 0xff51afd7ed558ccdULL;
  v ^= v >> 33;
  v *= 0xc4ceb9fe1a85ec53ULL;
  v ^= v >> 33;
  // Keeping the top 53 bits fits a double exactly, so the quotient cannot round up to 1.
  return static_cast<double>(v >> 11) / static_cast<double>(1ULL << 53);
}

namespace {

// Recursive descent with one method per precedence level: Sum calls Product, which calls Unary,
// then Primary. It keeps references to the text and the Env, so both must outlive it.
class Parser {
 public:
  Parser(const std::string& text, const Env& env) : text_(text), env_(env) {}

  double Parse() {
    double v = Sum();
    SkipSpace();
    // Leftover text is an error: "2 3" fails instead of giving 2.
    if (pos_ != text_.size()) Fail("unexpected '" + std::string(1, text_[pos_]) + "'");
    return v;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error("formula \"" + text_ + "\": " + what);
  }
  void SkipSpace() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }
  bool Accept(char c) {
    SkipSpace();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // Looping instead of recursing groups from the left: 10 - 4 - 3 is 3, not 9.
  double Sum() {
    double v = Product();
    for (;;) {
      if (Accept('+')) {
        v += Product();
      } else if (Accept('-')) {
        v -= Product();
      } else {
        return v;
      }
    }
  }
  double Product() {
    double v = Unary();
    for (;;) {
      if (Accept('*')) {
        v *= Unary();
      } else if (Accept('/')) {
        double d = Unary();
        if (d == 0) Fail("division by zero");
        v /= d;
      } else if (Accept('%')) {
        double d = Unary();
        if (d == 0) Fail("modulo by zero");
        // The floored form takes the sign of the divisor: -1 % 4 is -1 - 4 * -1 = 3, where
        // std::fmod would give -1.
        v = v - d * std::floor(v / d);
      } else {
        return v;
      }
    }
  }
  double Unary() {
    if (Accept('-')) return -Unary();
    if (Accept('+')) return Unary();
    return Primary();
  }
  double Primary() {
    SkipSpace();
    if (pos_ >= text_.size()) Fail("unexpected end");
    char c = text_[pos_];
    if (c == '(') {
      ++pos_;
      double v = Sum();
      if (!Accept(')')) Fail("missing ')'");
      return v;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
      const char* start = text_.c_str() + pos_;
      char* end = nullptr;
      // strtod also accepts exponents, so "2e3" is 2000; a lone "." consumes nothing and fails
      // below.
      double v = std::strtod(start, &end);
      if (end == start) Fail("bad number");
      pos_ += static_cast<size_t>(end - start);
      return v;
    }
    // The dollar sign is optional: $a and a name the same value.
    if (c == '$') ++pos_;
    size_t begin = pos_;
    while (pos_ < text_.size() &&
           (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
      ++pos_;
    if (begin == pos_) Fail("unexpected '" + std::string(1, c) + "'");
    std::string name = text_.substr(begin, pos_ - begin);
    // Only a following parenthesis makes a name a function, so a parameter may be called min.
    if (!Accept('(')) return env_.Lookup(name);
    std::vector<double> args;
    if (!Accept(')')) {
      do {
        args.push_back(Sum());
      } while (Accept(','));
      if (!Accept(')')) Fail("missing ')' after arguments of " + name);
    }
    return Call(name, args);
  }
  double Call(const std::string& name, const std::vector<double>& a) {
    constexpr double kRad = std::numbers::pi / 180.0;
    // Runs on the left of the comma operator, so a wrong count throws before a[0] or a[1] is read.
    auto want = [&](size_t n) {
      if (a.size() != n) Fail(name + " takes " + std::to_string(n) + " argument(s)");
    };
    if (name == "sin") return want(1), std::sin(a[0] * kRad);
    if (name == "cos") return want(1), std::cos(a[0] * kRad);
    if (name == "abs") return want(1), std::fabs(a[0]);
    if (name == "floor") return want(1), std::floor(a[0]);
    if (name == "rnd") return want(1), HashUnit(a[0]);
    if (name == "min") return want(2), std::min(a[0], a[1]);
    if (name == "max") return want(2), std::max(a[0], a[1]);
    Fail("unknown function " + name);
  }

  const std::string& text_;
  const Env& env_;
  size_t pos_ = 0;
};

}  // namespace

double Env::Eval(const nlohmann::json& value) const {
  if (value.is_number()) return value.get<double>();
  if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
  if (value.is_string()) return Parser(value.get_ref<const std::string&>(), *this).Parse();
  throw std::runtime_error("expected a number or formula, got " + value.dump());
}

// Locals come first, even over a cached parameter of the same name.
double Env::Lookup(const std::string& name) const {
  if (auto it = locals_.find(name); it != locals_.end()) return it->second;
  if (auto it = cache_.find(name); it != cache_.end()) return it->second;
  if (params_ == nullptr) throw std::runtime_error("unknown name " + name);
  auto def = params_->find(name);
  if (def == params_->end()) throw std::runtime_error("unknown name " + name);
  // With a = "b + 1" and b = "a", looking up a marks it, b is evaluated in an inner scope that
  // copied the mark, and the second a stops here instead of recursing forever.
  if (evaluating_[name]) throw std::runtime_error("parameter " + name + " depends on itself");
  evaluating_[name] = true;
  // Parameters never see loop variables: evaluate them in a scope of their own.
  Env inner(params_);
  inner.cache_ = cache_;
  inner.evaluating_ = evaluating_;
  double v = inner.Eval(def->second);
  evaluating_[name] = false;
  // The inner cache began as a copy of this one, so moving it back loses nothing and keeps
  // parameters worked out on the way.
  cache_ = std::move(inner.cache_);
  cache_[name] = v;
  return v;
}

}  // namespace vw::artgen
