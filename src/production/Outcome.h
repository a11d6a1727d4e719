#pragma once
// How one operation with a button ended.

namespace ostrel::production {

enum class Outcome {
    Done,      // the button answered with success
    Refused,   // the button answered ERROR (or refused some rows)
    NoAnswer,  // nothing came within the time-out
    Gone,      // the button went away, or its port could not be opened
};

}  // namespace ostrel::production
