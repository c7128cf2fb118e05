"""Reading the sources for the id checks (check-command-ids, check-string-ids).

The checks see a file with its comments and the insides of its quotes blanked, so that text and
comments never count as a definition or a use, and find the names given an integer value there:
`constexpr int kName = 32861;` with any integer type, `const` or none, a variable, an enum
member, any declarator of a list, a braced initialiser, `#define NAME 32861`, and a value written
as an expression of numbers (`0x8000 + 93`) or, for a constant or a macro, of names already known
(`kCommandEdit + 1`; a variable that starts from a name, such as a loop's counter, names nothing).
"""
import os
import re

SOURCE_SUFFIXES = (".h", ".hh", ".hpp", ".hxx", ".inc", ".inl", ".ipp", ".tpp", ".cpp", ".cc",
                   ".cxx", ".c")
LITERAL = re.compile(r"(?<![\w.'])(0[xX][0-9a-fA-F]+|[0-9]+)[uUlL]*(?![\w.'])")
# A value of numbers, names, parentheses and integer operators.
VALUE = r"[\w\s()+\-*/%<>|&^~]*?"
ASSIGNED = re.compile(r"(?<![\w.>:])(\w+)\s*(?:\[\s*\])?\s*(?:=(?!=)\s*(" + VALUE + r")\s*(?=[;,}])"
                      r"|\{\s*(" + VALUE + r")\s*\})")
DEFINE = re.compile(r"^[ \t]*#[ \t]*define[ \t]+(\w+)[ \t]+(" + VALUE.replace(r"\s", r" \t") +
                    r")[ \t]*$", re.MULTILINE)
CONSTANT_DECLARATION = re.compile(r"\b(?:constexpr|const|constinit)\b")
KEYWORDS = {"return", "case", "throw", "co_return", "co_yield", "else", "do", "sizeof", "alignas"}


def blanked(text):
    """The text with its comments and the insides of its quotes blanked, lines kept in place."""
    out, i, n = [], 0, len(text)
    quote = None
    while i < n:
        c = text[i]
        if quote:
            if c == "\\" and i + 1 < n:
                out.append("  " if text[i + 1] != "\n" else " \n")
                i += 2
                continue
            if c == quote or c == "\n":
                quote = None
                out.append(c)
            else:
                out.append(" ")
        elif c in "\"'" and not (c == "'" and i > 0 and text[i - 1].isalnum()):
            quote = c
            out.append(c)
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(" " * (end - i - text.count("\n", i, end)) + "\n" * text.count("\n", i, end))
            i = end
            continue
        elif text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(" " * (end - i))
            i = end
            continue
        else:
            out.append(c)
        i += 1
    return "".join(out)


def literal_value(digits):
    """The value of a C++ integer literal's digits: decimal, hexadecimal or octal."""
    return int(digits, 8 if len(digits) > 1 and digits[0] == "0" and digits[1] not in "xX" else 0)


def value_of(expression, names):
    """The integer an expression of numbers and known names stands for, or None."""
    tokens = re.findall(r"\w+|<<|>>|[()+\-*/%|&^~]|\S", expression)
    if not tokens or not any(t[0].isdigit() or t in names for t in tokens):
        return None
    python = []
    for token in tokens:
        if token[0].isdigit():
            match = re.fullmatch(r"(0[xX][0-9a-fA-F]+|[0-9]+)[uUlL]*", token)
            if not match:
                return None
            python.append(str(literal_value(match.group(1))))
        elif token in names:
            python.append(str(names[token]))
        elif token in ("(", ")", "+", "-", "*", "%", "|", "&", "^", "~", "<<", ">>"):
            python.append(token)
        elif token == "/":
            python.append("//")
        else:
            return None
    try:
        return int(eval(" ".join(python), {"__builtins__": {}}))  # digits and operators only
    except (SyntaxError, ZeroDivisionError, TypeError, ValueError):
        return None


def sources(root):
    """(path relative to root, blanked text) of every source file under src/ and apps/."""
    for top in ("src", "apps"):
        for folder, _, names in os.walk(os.path.join(root, top)):
            for file_name in sorted(names):
                if file_name.endswith(SOURCE_SUFFIXES):
                    path = os.path.join(folder, file_name)
                    with open(path, encoding="utf-8", errors="replace") as source:
                        yield os.path.relpath(path, root).replace(os.sep, "/"), blanked(source.read())


def statement_before(text, match):
    """The text of the statement before a match's name."""
    start = max(text.rfind(c, 0, match.start(1)) for c in ";{}") + 1
    return text[start:match.start(1)]


def named_values(text, names):
    """Yields (name, value, start, end) for each name given a value of numbers and `names`."""
    for pattern in (ASSIGNED, DEFINE):
        for match in pattern.finditer(text):
            name = match.group(1)
            if name in KEYWORDS or name[0].isdigit():
                continue
            group = 2 if match.group(2) is not None else 3
            expression = match.group(group)
            # A name made from another's value is a second name only as a constant: a variable
            # that starts from an id (a loop's counter, a member) names none.
            if not re.search(r"\d", expression) and not (
                    pattern is DEFINE or CONSTANT_DECLARATION.search(statement_before(text, match))):
                continue
            value = value_of(expression, names)
            if value is not None:
                yield name, value, match.start(1), match.end(group)


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1
