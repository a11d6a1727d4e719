#pragma once
// Ctrl-C (SIGINT) and SIGTERM. A command that can end cleanly (the update: cancel the transfer,
// give the button back its main program) catches them while its conversation runs; at any other
// moment the program dies of them as it always did. The program turns the signals into calls on
// its loop; unit tests set `requested` themselves.

namespace ostrel::cli {

struct Interrupt {
    bool catching = false;   // a command handles an interrupt itself now
    bool requested = false;  // an interrupt came while catching
};

// Catches interrupts while it lives (nothing without an Interrupt).
class CatchingInterrupts {
public:
    explicit CatchingInterrupts(Interrupt* interrupt) : interrupt_(interrupt) {
        if (interrupt_) interrupt_->catching = true;
    }
    ~CatchingInterrupts() {
        if (interrupt_) interrupt_->catching = false;
    }
    CatchingInterrupts(const CatchingInterrupts&) = delete;
    CatchingInterrupts& operator=(const CatchingInterrupts&) = delete;
    bool requested() const { return interrupt_ != nullptr && interrupt_->requested; }

private:
    Interrupt* interrupt_;
};

}  // namespace ostrel::cli
