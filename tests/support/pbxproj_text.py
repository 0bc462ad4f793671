"""Reading the text of project.pbxproj values, for the Xcode checks."""
import re

_ESCAPES = {"a": "\a", "b": "\b", "t": "\t", "n": "\n", "v": "\v", "f": "\f"}


def unescape(value):
    """The text of a string value of project.pbxproj."""
    if not value.startswith('"'):
        return value

    def one(match):
        c = match.group(1)
        if len(c) == 5:
            return chr(int(c[1:], 16))
        return _ESCAPES.get(c, c)

    return re.sub(r"\\(U[0-9a-fA-F]{4}|.)", one, value[1:-1], flags=re.S)
