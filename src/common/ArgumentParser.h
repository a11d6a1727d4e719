#pragma once
// The programs' argument parser: CLI11, set up so that every program reads its command line the
// same way (and answers as common/CommandLineConventions.h says): "--opt VALUE" and "--opt=VALUE";
// -h/--help and -V/--version answered wherever they stand, before any other mistake is looked at;
// an option given twice keeps its last value; "/x" is a value, never an option (CLI11 would take it
// for one on Windows); mistakes named in plain words.

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "common/CommandLineConventions.h"

namespace ostrel {

// Sets the conventions on a program's parser, before its options are added. usagePrefix follows
// the program's name in the usage line, for an argument the parser never sees (drosvel's
// -IgnoreHWVersion).
void FollowProgramConventions(CLI::App& program, const std::string& usagePrefix = {});

// A subcommand with its own -h/--help, for a parser set up by FollowProgramConventions.
CLI::App* AddSubcommand(CLI::App& program, const std::string& name, const std::string& description);

// Reads the arguments (the program's name not among them). An argument the parser does not know
// is an error, unless the parser allows extras: then it is left in program.remaining().
ArgumentsOutcome ParseProgramArguments(CLI::App& program, const std::vector<std::string>& arguments);

// Refuses an empty value ("--state ''", "--images=").
CLI::Validator NonEmptyValue();

}  // namespace ostrel
