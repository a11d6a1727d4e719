#include "platform/win32/Win32SerialPort.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "common/win32/WideText.h"
#include "platform/win32/Win32EventLoop.h"

namespace ostrel::win32 {

struct Win32SerialPort::Link {
    HANDLE handle = INVALID_HANDLE_VALUE;
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);        // close() asks the reader to end
    std::mutex mutex;         // guards outgoing and inFlight
    std::string outgoing;     // queued, not yet handed to the driver
    std::size_t inFlight = 0; // handed to the driver, not yet sent
    std::thread reader;
    std::atomic<std::uint64_t> inputGeneration{0};  // flushInput moves it on; older bytes are dropped
    std::function<void(std::string, std::uint64_t)> onBytes;  // from the reader thread; posts to the loop
    std::function<void(std::string)> onFailure;  // likewise, once

    ~Link() {
        if (stop) CloseHandle(stop);
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }

    std::size_t unsent() {
        std::lock_guard lock(mutex);
        return outgoing.size() + inFlight;
    }

    void run();
};

// The line's thread: it sends what is queued, then reads what has come (waiting at most
// kReadWaitMs for a first byte), and again, until the stop event or a failure of the line. One
// thread does both, so the handle never has two requests at once; a queued write waits at most
// kReadWaitMs. (Wine completes overlapped reads on a serial line only with time-outs that make them
// return at once, so the waiting is done by a plain read with a time-out instead.)
void Win32SerialPort::Link::run() {
    char readBuffer[kQueueBytes];
    std::string failure;
    // A request ended by flushOutput (PurgeComm) is not the device going away.
    auto isLoss = [](DWORD error) { return error != ERROR_OPERATION_ABORTED; };

    while (failure.empty() && WaitForSingleObject(stop, 0) != WAIT_OBJECT_0) {
        std::string sending;
        {
            std::lock_guard lock(mutex);
            sending.swap(outgoing);
            inFlight = sending.size();
        }
        std::string_view unsentPart = sending;
        while (!unsentPart.empty()) {
            DWORD written = 0;
            if (!WriteFile(handle, unsentPart.data(), static_cast<DWORD>(unsentPart.size()), &written, nullptr)) {
                const DWORD error = GetLastError();
                if (isLoss(error)) failure = "writing to the port failed: " + SystemErrorText(error);
                break;
            }
            if (written == 0) break;  // the driver dropped it (purged); nothing is resent
            unsentPart.remove_prefix(written);
        }
        {
            std::lock_guard lock(mutex);
            inFlight = 0;
        }
        if (!failure.empty()) break;

        DWORD count = 0;
        if (!ReadFile(handle, readBuffer, sizeof readBuffer, &count, nullptr)) {
            const DWORD error = GetLastError();
            if (isLoss(error)) failure = "reading from the port failed: " + SystemErrorText(error);
        } else if (count > 0) {
            onBytes(std::string(readBuffer, count), inputGeneration.load());
        }
    }
    if (!failure.empty()) onFailure(std::move(failure));
}

Win32SerialPort::Win32SerialPort(Win32EventLoop& loop) : loop_(loop) {}

Win32SerialPort::~Win32SerialPort() { closeLink(false); }

std::string Win32SerialPort::DevicePath(const std::string& portName) {
    if (portName.rfind("\\\\.\\", 0) == 0)
        return portName;
    return "\\\\.\\" + portName;
}

bool Win32SerialPort::open(const std::string& portName) {
    closeLink(false);
    error_.clear();
    auto link = std::make_shared<Link>();
    if (link->stop == nullptr) {
        error_ = "cannot open " + portName + ": " + SystemErrorText(GetLastError());
        return false;
    }
    link->handle = CreateFileW(WideFromUtf8(DevicePath(portName)).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                               nullptr, OPEN_EXISTING, 0, nullptr);
    if (link->handle == INVALID_HANDLE_VALUE) {
        error_ = "cannot open " + portName + ": " + SystemErrorText(GetLastError());
        return false;
    }
    SetupComm(link->handle, kQueueBytes, kQueueBytes);  // a hint the driver may ignore
    DCB line{};
    line.DCBlength = sizeof line;
    if (!GetCommState(link->handle, &line)) {
        error_ = "cannot open " + portName + ": it is not a serial port (" + SystemErrorText(GetLastError()) + ")";
        return false;
    }
    line.BaudRate = kBaudRate;
    line.ByteSize = 8;
    line.Parity = NOPARITY;
    line.StopBits = ONESTOPBIT;
    line.fBinary = TRUE;
    line.fParity = FALSE;
    line.fOutxCtsFlow = FALSE;
    line.fOutxDsrFlow = FALSE;
    line.fDsrSensitivity = FALSE;
    line.fOutX = FALSE;
    line.fInX = FALSE;
    line.fNull = FALSE;
    line.fAbortOnError = FALSE;
    line.fDtrControl = dtr_ ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
    line.fRtsControl = rts_ ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
    if (!SetCommState(link->handle, &line)) {
        error_ = "cannot set 9600 baud 8N1 on " + portName + ": " + SystemErrorText(GetLastError());
        return false;
    }
    // A read returns at once with what has arrived, or waits up to kReadWaitMs for a first byte.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
    timeouts.ReadTotalTimeoutConstant = kReadWaitMs;
    timeouts.WriteTotalTimeoutMultiplier = 0;
    timeouts.WriteTotalTimeoutConstant = 0;
    if (!SetCommTimeouts(link->handle, &timeouts)) {
        error_ = "cannot set the time-outs of " + portName + ": " + SystemErrorText(GetLastError());
        return false;
    }
    PurgeComm(link->handle, PURGE_RXCLEAR | PURGE_TXCLEAR);

    const std::uint64_t opening = ++opening_;
    link->onBytes = [this, &loop = loop_, opening, alive = std::weak_ptr<Link>(link)](std::string bytes,
                                                                                     std::uint64_t generation) {
        loop.postFromAnyThread([this, alive, opening, generation, bytes = std::move(bytes)]() mutable {
            if (alive.lock()) deliver(opening, generation, std::move(bytes));
        });
    };
    link->onFailure = [this, &loop = loop_, opening, alive = std::weak_ptr<Link>(link)](std::string reason) {
        loop.postFromAnyThread([this, alive, opening, reason = std::move(reason)]() mutable {
            if (alive.lock()) lose(opening, std::move(reason));
        });
    };
    link_ = link;
    applyModemLine(dtr_, SETDTR, CLRDTR);
    applyModemLine(rts_, SETRTS, CLRRTS);
    link_->reader = std::thread([raw = link.get()] { raw->run(); });
    return true;
}

void Win32SerialPort::closeLink(bool drain) {
    if (!link_)
        return;
    std::shared_ptr<Link> link = std::move(link_);  // from here on events of this link are dropped
    if (drain) {
        const ULONGLONG start = GetTickCount64();
        while (link->unsent() > 0 && GetTickCount64() - start < static_cast<ULONGLONG>(kCloseDrainMs))
            Sleep(static_cast<DWORD>(kCloseDrainPollMs));
    }
    SetEvent(link->stop);
    if (link->reader.joinable())
        link->reader.join();
}

void Win32SerialPort::close() {
    closeLink(true);
}

bool Win32SerialPort::isOpen() const { return link_ != nullptr; }

void Win32SerialPort::applyModemLine(bool on, unsigned setFunction, unsigned clearFunction) {
    if (link_)
        EscapeCommFunction(link_->handle, on ? setFunction : clearFunction);  // refused without modem lines
}

void Win32SerialPort::setDtr(bool on) {
    dtr_ = on;
    applyModemLine(on, SETDTR, CLRDTR);
}

void Win32SerialPort::setRts(bool on) {
    rts_ = on;
    applyModemLine(on, SETRTS, CLRRTS);
}

void Win32SerialPort::write(std::string_view bytes) {
    if (!link_ || bytes.empty())
        return;
    {
        std::lock_guard lock(link_->mutex);
        link_->outgoing.append(bytes);
    }
}

void Win32SerialPort::flushInput() {
    if (!link_)
        return;
    ++link_->inputGeneration;  // bytes read but not yet delivered are dropped
    PurgeComm(link_->handle, PURGE_RXCLEAR);
}

void Win32SerialPort::flushOutput() {
    if (!link_)
        return;
    {
        std::lock_guard lock(link_->mutex);
        link_->outgoing.clear();
    }
    PurgeComm(link_->handle, PURGE_TXCLEAR | PURGE_TXABORT);
}

void Win32SerialPort::deliver(std::uint64_t opening, std::uint64_t inputGeneration, std::string bytes) {
    if (opening != opening_ || !link_ || inputGeneration != link_->inputGeneration.load())
        return;
    if (onData)
        onData(bytes);
}

void Win32SerialPort::lose(std::uint64_t opening, std::string reason) {
    if (opening != opening_ || !link_)
        return;
    closeLink(false);
    error_ = std::move(reason);
    if (onLost)
        onLost();  // last: the handler may destroy this port
}

SerialPortFactory Win32SerialPort::factory(Win32EventLoop& loop) {
    return [&loop] { return std::make_unique<Win32SerialPort>(loop); };
}

}  // namespace ostrel::win32
