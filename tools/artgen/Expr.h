#pragma once
// Numbers in art files may be formulas over named parameters, so one sheet can pose the same shapes
// differently per frame. Parameters are formulas too and are evaluated lazily, so a frame that
// overrides one parameter changes every formula built on it.
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace vw::artgen {

class Env {
 public:
  explicit Env(const std::map<std::string, nlohmann::json>* params) : params_(params) {}

  // A JSON number, or a string formula: + - * / %, parentheses, names, and the functions
  // sin, cos (degrees), abs, min, max, floor, rnd (a repeatable hash of its argument into [0, 1)).
  double Eval(const nlohmann::json& value) const;
  double Lookup(const std::string& name) const;

  // Loop variables of repeats shadow parameters.
  void SetLocal(const std::string& name, double value) { locals_[name] = value; }

 private:
  const std::map<std::string, nlohmann::json>* params_;
  std::map<std::string, double> locals_;
  mutable std::map<std::string, double> cache_;
  mutable std::map<std::string, bool> evaluating_;
};

// A repeatable hash of a number into [0, 1), shared by formulas and scatter shapes.
double HashUnit(double x);

}  // namespace vw::artgen
