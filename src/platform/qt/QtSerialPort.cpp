#include "platform/qt/QtSerialPort.h"

#include "platform/qt/PosixSerialPort.h"

#include <QMetaObject>
#include <QSerialPort>
#include <QString>
#include <filesystem>

#ifdef Q_OS_UNIX
#include <unistd.h>

#include <cerrno>
#endif

namespace ostrel {

namespace {
// The device node a port name reaches. QSerialPort locks a port under the name it is opened with,
// so a second name of the same port (a link such as /dev/serial/by-id/..., or one made by hand)
// would take a second lock and let two programs talk to one button at once. Only paths are
// followed; a plain name (COM5) is the port's own.
std::string RealDevice(const std::string& portName) {
    if (!std::filesystem::path(portName).is_absolute()) return portName;
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(portName, error);
    return error ? portName : real.string();
}

// Qt reports a port another program holds (its lock, or the device refusing a second opening) as
// a permission error, as it does a device node this user may not open at all: only a node the
// user may read and write is taken to be held by another program.
bool PortHeldByAnother(QSerialPort::SerialPortError error, const QString& device) {
    if (error != QSerialPort::PermissionError) return false;
#ifdef Q_OS_UNIX
    return ::access(device.toLocal8Bit().constData(), R_OK | W_OK) == 0;
#else
    (void)device;
    return true;  // Windows: access denied is the port opened by another program
#endif
}

// Counts a signal handler of the port, so the port object is not deleted inside its own signal.
struct SignalScope {
    explicit SignalScope(std::shared_ptr<int> depth) : depth_(std::move(depth)) { ++*depth_; }
    ~SignalScope() { --*depth_; }
    std::shared_ptr<int> depth_;
};
}  // namespace

QtSerialPort::QtSerialPort() : port_(std::make_unique<QSerialPort>()) {
    QObject::connect(port_.get(), &QSerialPort::readyRead, port_.get(), [this] {
        SignalScope scope(signalDepth_);
        onReadyRead();
    });
    QObject::connect(port_.get(), &QSerialPort::errorOccurred, port_.get(),
                     [this](QSerialPort::SerialPortError error) { onPortError(error); });
}

QtSerialPort::~QtSerialPort() {
    port_->disconnect();
    close();
    // Destroyed from a handler of the port's own signal (a packet handler that frees the
    // controller's port): Qt must finish that signal on a live object.
    if (*signalDepth_ > 0) port_.release()->deleteLater();
}

bool QtSerialPort::open(const std::string& portName) {
    close();
    lost_ = false;
    inUse_ = false;
    error_.clear();
    port_->setPortName(QString::fromStdString(RealDevice(portName)));
    if (!port_->open(QIODevice::ReadWrite)) {
        inUse_ = PortHeldByAnother(port_->error(), port_->portName());
        error_ = "cannot open " + portName + ": " + port_->errorString().toStdString();
        port_->clearError();
        return false;
    }
    ++openCount_;
    const bool configured = port_->setBaudRate(kBaudRate) && port_->setDataBits(QSerialPort::Data8) &&
                            port_->setParity(QSerialPort::NoParity) &&
                            port_->setStopBits(QSerialPort::OneStop) &&
                            port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        error_ = "cannot set 9600 8N1 on " + portName + ": " + port_->errorString().toStdString();
        port_->close();
        port_->clearError();
        return false;
    }
    applyModemLines();
    return true;
}

void QtSerialPort::close() {
    ++openCount_;  // a loss not yet reported belongs to the opening that ends here
    if (!port_->isOpen()) return;
    if (!lost_ && port_->bytesToWrite() > 0) port_->waitForBytesWritten(kCloseDrainMs);
    port_->close();
}

bool QtSerialPort::isOpen() const { return port_->isOpen(); }

void QtSerialPort::setDtr(bool on) {
    dtr_ = on;
    applyModemLines();
}

void QtSerialPort::setRts(bool on) {
    rts_ = on;
    applyModemLines();
}

void QtSerialPort::applyModemLines() {
    if (!port_->isOpen()) return;  // kept for the next open
    settingModemLines_ = true;
    // A port without modem lines refuses these; it works without them all the same.
    if (!port_->setDataTerminalReady(dtr_)) port_->clearError();
    if (!port_->setRequestToSend(rts_)) port_->clearError();
    settingModemLines_ = false;
}

void QtSerialPort::write(std::string_view bytes) {
    if (!port_->isOpen() || bytes.empty()) return;
#ifdef Q_OS_UNIX
    // With nothing queued in Qt, the bytes go straight to the driver. QSerialPort's own write
    // switches its write notifier on and off again for every call, and on Qt's default loop each
    // switch wakes the loop for another pass: three passes per transfer block instead of one.
    if (port_->bytesToWrite() == 0) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(static_cast<int>(port_->handle()), bytes.data() + done, bytes.size() - done);
            if (n > 0) done += static_cast<std::size_t>(n);
            else if (n < 0 && errno == EINTR) continue;
            else break;  // the driver's buffer is full (or the line failed): Qt takes the rest
        }
        bytes.remove_prefix(done);
        if (bytes.empty()) return;
    }
#endif
    port_->write(bytes.data(), static_cast<qint64>(bytes.size()));
    // Hand the bytes to the driver now rather than on the loop's next pass: a transfer block goes
    // out as soon as the previous one is acknowledged.
    port_->flush();
}

void QtSerialPort::flushInput() {
    if (!port_->isOpen()) return;
    port_->clear(QSerialPort::Input);
    port_->readAll();  // what Qt had buffered already
}

void QtSerialPort::flushOutput() {
    if (port_->isOpen()) port_->clear(QSerialPort::Output);
}

void QtSerialPort::onReadyRead() {
    const QByteArray bytes = port_->readAll();
    if (bytes.isEmpty() || !onData) return;
    auto handler = onData;  // the handler may reassign onData or destroy this port
    handler(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void QtSerialPort::onPortError(int error) {
    if (settingModemLines_ || lost_ || !port_->isOpen()) return;
    // A line that can no longer be read or written is as good as gone: the owner rediscovers.
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError &&
        error != QSerialPort::WriteError && error != QSerialPort::DeviceNotFoundError)
        return;
    loseOnce();
}

void QtSerialPort::loseOnce() {
    lost_ = true;
    error_ = "port lost: " + port_->errorString().toStdString();
    // Close and tell the owner from the loop, outside QSerialPort's own error signal. The call
    // dies with port_ when this object goes first.
    // A loss of an opening that the owner has closed meanwhile is not reported.
    QMetaObject::invokeMethod(
        port_.get(),
        [this, opening = openCount_] {
            if (opening != openCount_) return;
            SignalScope scope(signalDepth_);
            close();
            port_->clearError();
            if (auto handler = onLost) handler();
        },
        Qt::QueuedConnection);
}

SerialPortFactory QtSerialPort::factory() {
#ifdef Q_OS_UNIX
    return PosixSerialPort::factory();
#else
    return [] { return std::make_unique<QtSerialPort>(); };
#endif
}

}  // namespace ostrel
