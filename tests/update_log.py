"""update.log as the black-box tests read it: UTF-16-LE without a byte-order mark, lines ended by
CR LF, each "YYYY-MM-DD hh:mm:ss : <TAB>UpdateModule<TAB><message>"."""
import re

LINE = re.compile(r"^\d{4}-[ \d]\d-[ \d]\d [ \d]\d:[ \d]\d:[ \d]\d : \tUpdateModule\t(.*)$", re.S)


def log_messages(path):
    """The messages of the log at `path`, after checking every line's time stamp and tag; a line
    that fails shows as "<malformed: …>". A log still being written may end in half a character."""
    if not path.exists():
        return []
    raw = path.read_bytes()
    if raw[:2] == b"\xff\xfe":
        return ["<byte-order mark>"]
    lines = raw.decode("utf-16-le", errors="replace").split("\r\n")
    if lines and lines[-1] == "":
        lines.pop()
    messages = []
    for line in lines:
        m = LINE.match(line)
        messages.append(m.group(1) if m else f"<malformed: {line!r}>")
    return messages
