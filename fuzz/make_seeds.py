#!/usr/bin/env python3
"""Writes the hand-made seed inputs of the fuzz targets into corpus/<target>/.

Each target reads its input as a little script (see FuzzInput.h): choice bytes and chunks of up to
255 bytes, each after its length byte. The seeds are real exchanges put in that form: a button's
answers, a transfer, command lines, firmware images. Run it from anywhere; it overwrites only the
files it writes. The settings-file seeds (corpus/settings_file_fuzzer) are files written by
WriteSettingsFile, kept as they are, and one hand-written bad text.
"""
import base64
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def chunks(data, op=0):
    """data as chunk operations: op, length, bytes (at most 255 a piece)."""
    out = b""
    for i in range(0, len(data), 255):
        piece = data[i:i + 255]
        out += bytes([op, len(piece)]) + piece
    return out


def answer(text):
    return b"\r\n" + text + b"\r\n"


def crc16(data):
    crc = 0
    for b in data:
        crc ^= b << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x1021) if crc & 0x8000 else crc << 1
            crc &= 0xFFFF
    return crc


def block(number, payload, size=1024):
    payload = payload.ljust(size, b"\x1a")
    crc = crc16(payload)
    return bytes([2 if size == 1024 else 1, number, 255 - number]) + payload + bytes([crc >> 8, crc & 0xFF])


def image(version, size):
    marker = b"VERSW=" + version + b"\0"
    return (b"\x7fOSTREL" + bytes(range(256)) * 8)[: size - len(marker)].ljust(size - len(marker), b"\xff") + marker


ACK, NAK, EOT, CAN = b"\x06", b"\x15", b"\x04", b"\x18"

# ---- line_packet_fuzzer: setup byte (end string, auto-enable, time-out), then operations.
write("line_packet_fuzzer", "answers", bytes([4 | 10 << 3]) + chunks(answer(b"VERHW=2.1") + answer(b"OK")))
write("line_packet_fuzzer", "handshake", bytes([1]) + chunks(b"\x00junkCCC") + bytes([2 | 3 << 2]))
write("line_packet_fuzzer", "split_and_timeout",
      bytes([4 | 2 << 3]) + chunks(b"\r\nVER") + bytes([2 | 40 << 2]) + chunks(b"SW=2.1.5.7\r\n") + bytes([3 | 8 | 16]))
write("line_packet_fuzzer", "overlong", bytes([4]) + chunks(b"A" * 4200 + b"\r\nOK\r\n"))

# ---- command_line_fuzzer: arguments separated by NUL.
for name, args in {
    "read": ["read", "--port", "/dev/ttyACM0", "-o", "settings.tkconf"],
    "set": ["set", "APNN1=internet", "KEYTM=5", "--no-save"],
    "update": ["update", "--images", "/opt/ostrel/images", "--ignore-hw-version", "--yes"],
    "conf": ["conf", "convert", "a.tkconf", "b.txt"],
    "help": ["--help", "write"],
    "quiet_get": ["-q", "get", "APNN1", "--port=/dev/ttyACM1"],
}.items():
    write("command_line_fuzzer", name, b"\0".join(a.encode() for a in args))

# ---- firmware_image_fuzzer: block size byte, marker chunk (empty: "VERSW="), then the file.
write("firmware_image_fuzzer", "program_image", bytes([7, 0]) + image(b"2.1.6.0", 3000))
write("firmware_image_fuzzer", "no_terminator", bytes([3, 0]) + b"xxVERSW=2.1.5.7-beta  \r\n")
write("firmware_image_fuzzer", "program_marker", bytes([12, 10]) + b"OSTRELVER=" + b"\0" * 50 + b"OSTRELVER=1.0.0.1\0")
write("firmware_image_fuzzer", "dotted", bytes([0, 0]) + b"VERSW=3.10.2.1..2.1.9.0")

# ---- xmodem_sender_fuzzer: file size (two bytes, little-endian, plus one), then operations.
size = 2000
write("xmodem_sender_fuzzer", "clean", bytes([(size - 1) & 255, (size - 1) >> 8]) + chunks(ACK) + chunks(ACK)
      + chunks(ACK + answer(b"OK")))
write("xmodem_sender_fuzzer", "nak_then_ack", bytes([99, 0]) + chunks(NAK) + chunks(b"C") + chunks(ACK)
      + chunks(ACK + answer(b"ERROR")))
write("xmodem_sender_fuzzer", "cancelled", bytes([0, 4]) + chunks(ACK) + chunks(CAN + CAN))
# Found by the fuzzer: the receiver cancels while EOT awaits its answer, after text came.
# Two blocks; ACK, ACK, text, then CAN CAN (the second chunk's length byte overruns the input).
write("xmodem_sender_fuzzer", "cancel_while_eot_waits", base64.b64decode("AAQABAAJBgACGBgACQYAAhgY"))
write("xmodem_sender_fuzzer", "timeouts", bytes([255, 11]) + bytes([3, 3]) + chunks(ACK) + bytes([2 | 60 << 2]))

# ---- controller_answers_fuzzer: mode, link chunk size, then operations. The controller sends
# "loader" first; op 3 | n << 3 starts operation n (see StartOperation).
def start(n):
    return bytes([3 | n << 3])


write("controller_answers_fuzzer", "main_program_queries", bytes([1, 0]) + chunks(answer(b"ERROR"))
      + start(0) + chunks(answer(b"VERHW=2.1")) + start(1) + chunks(answer(b"VERSW=2.1.5.7"))
      + start(3) + chunks(answer(b"DEBUG :: x") + answer(b"MODEL=OST-1")) + start(4) + chunks(answer(b"OK")))
write("controller_answers_fuzzer", "read_chain", bytes([1, 3]) + chunks(answer(b"ERROR")) + start(5)
      + chunks(answer(b"KEYTM=5")) + chunks(answer(b"BPAL=1")) + chunks(answer(b"ERROR")) + bytes([5])
      + chunks(answer(b"APNN1=internet")))
write("controller_answers_fuzzer", "boot_loader_update", bytes([2, 0]) + chunks(answer(b"OK")) + start(2)
      + chunks(answer(b"VERSW=2.1.1.0")) + start(11) + chunks(answer(b"C")) + chunks(ACK) + chunks(ACK + answer(b"OK"))
      + start(7) + chunks(answer(b"OK")) + bytes([4 | 30 << 3]))
write("controller_answers_fuzzer", "unplug_midway", bytes([1, 1]) + chunks(answer(b"ERROR")) + start(6)
      + chunks(answer(b"OK")) + bytes([6]) + bytes([5]) + bytes([6]) + chunks(answer(b"ERROR")))

# ---- simulated_button_fuzzer: start in boot loader (bit 0), then operations.
def lines(*texts):
    return b"".join(chunks(t + b"\r\n") for t in texts)


write("simulated_button_fuzzer", "queries", bytes([0]) + lines(b"loader", b"verhw?", b"versw?", b"model?", b"KEYTM?",
                                                               b"APNN1=internet", b"save"))
write("simulated_button_fuzzer", "boot_loader", bytes([1]) + lines(b"loader", b"versw?", b"uloader")
      + bytes([4]) + lines(b"versw?", b"run") + bytes([4]))
write("simulated_button_fuzzer", "program_write", bytes([1]) + lines(b"wr_prog") + chunks(block(1, image(b"2.1.6.0", 1024)))
      + chunks(EOT) + bytes([4]) + lines(b"run"))
write("simulated_button_fuzzer", "bad_lines", bytes([0]) + chunks(b"\r\n\n" + b"x" * 300 + b"\rKEYTM=\r\nFOO?\n")
      + bytes([5, 5]) + lines(b"versw?"))

# ---- xmodem_receiver_fuzzer: wr_prog (bit 0 clear) or wr_boot, then what the sender sends.
img = image(b"2.1.7.0", 2500)
write("xmodem_receiver_fuzzer", "three_blocks", bytes([0]) + chunks(block(1, img[:1024])) + chunks(block(2, img[1024:2048]))
      + chunks(block(3, img[2048:])) + chunks(EOT) + bytes([4]))
write("xmodem_receiver_fuzzer", "short_blocks_repeat", bytes([0]) + chunks(block(1, img[:128], 128))
      + chunks(block(1, img[:128], 128)) + chunks(block(3, img[128:256], 128)) + chunks(EOT))
write("xmodem_receiver_fuzzer", "cancel", bytes([0]) + chunks(block(1, img[:1024])[:500]) + bytes([3 | 8 << 3])
      + chunks(CAN + CAN))
write("xmodem_receiver_fuzzer", "line_instead", bytes([1]) + chunks(b"versw?\r\n") + bytes([4]))

# ---- json_string_fuzzer: any bytes as a JSON string (quotes, escapes, C1, bidi, not UTF-8).
write("json_string_fuzzer", "escapes", b'MODEL=\x1b]52;c;cGFzcw==\x07 "q" \\ \n\t')
write("json_string_fuzzer", "c1_bidi_utf8", "\u0098\u202e точка 🙂".encode())
write("json_string_fuzzer", "not_utf8", b"\xcf\xee\xf0\xf2 \xc0\xaf \xed\xa0\x80 \xe0")

# ---- safe_text_fuzzer: the bytes as they are (a hostile model or error text).
write("safe_text_fuzzer", "escape_sequences", b"MODEL=\x1b[2J\x1b]52;c;aGVsbG8=\x07\rOK\x9b31m")
write("safe_text_fuzzer", "utf8_and_bidi", "Кнопка \u202eтекст\u2066 \u0085 ok".encode() + b"\xc2\x9f\x7f")
write("safe_text_fuzzer", "invalid_utf8", b"\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80\xe2\x82 \xff\xfe tail\xd0")

# ---- release_manifest_fuzzer: the bytes as a manifest.json (and as a key or signature file).
MANIFEST = b'''{
  "format": "ostrel-firmware-release",
  "format_version": 1,
  "release": "2.1.6.0",
  "date": "2026-12-13",
  "images": [
    {"file": "Base.bin", "role": "main-program", "version": "2.1.6.0", "hardware": ["2.1", "2.2"],
     "size": 98645, "sha256": "2110e03f02566cea6a987788e3101f4752919333d9639c097a90ac954bc5b8a2"},
    {"file": "UBoot.bin", "role": "boot-loader-updater", "version": "2.1.2.0", "hardware": ["2.1"],
     "size": 41052, "sha256": "2c04fd078d27bf9a28c648cf8add069dd801b353775220e914fd52f4cb869129"},
    {"file": "Boot.bin", "role": "boot-loader", "version": "2.1.2.0", "hardware": ["2.1"],
     "size": 49305, "sha256": "bfc162c1122830d272671920b9a8cdf506b480e41a4132fbf663b7f8e1f39ca7"}
  ]
}
'''
write("release_manifest_fuzzer", "release", MANIFEST)
write("release_manifest_fuzzer", "later_format", MANIFEST.replace(b'"format_version": 1', b'"format_version": 7'))
write("release_manifest_fuzzer", "escapes_and_not_utf8", MANIFEST.replace(b'"2.1.6.0",\n  "date"', b'"\\u001b[2J\xff",\n  "date"'))
write("release_manifest_fuzzer", "deep", b"[" * 5000)
write("release_manifest_fuzzer", "public_key", b"ostrel-release-public-key " + b"ab" * 32 + b"\r\n")
write("release_manifest_fuzzer", "signature", b"ostrel-release-signature " + b"0f" * 64 + b"\n")
