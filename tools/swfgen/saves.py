"""A movie that counts its starts in a SharedObject and tells the portal.

Its one frame runs, in ActionScript 1:

  so = SharedObject.getLocal("starts");
  n = (so.data.n | 0) + 1;      // an unset count reads as 0
  so.data.n = n;
  so.flush();                   // left out by start_counter(flush=False)
  loadVariablesNum(REPORT + n, 0);

so the page's server sees GET REPORT<n>, n being 1 on the first start in a
fresh profile, and one more on each start after. Many games never call
flush(): Flash Player wrote their data when the movie was unloaded.
"""
import struct

from parts import place3, rectangle, stage_movie, stop
from swfgen import DO_ACTION, tag

SIZE = (160, 120)
STAGE = (0x30, 0x30, 0x30)
COUNTER = (0x40, 0x80, 0xC0)
REPORT = "/starts?n="

# AVM1 action codes.
ACTION_POP, ACTION_STRING_ADD, ACTION_GET_VARIABLE, ACTION_SET_VARIABLE = 0x17, 0x21, 0x1C, 0x1D
ACTION_GET_MEMBER, ACTION_SET_MEMBER, ACTION_INCREMENT, ACTION_CALL_METHOD = 0x4E, 0x4F, 0x50, 0x52
ACTION_BIT_OR, ACTION_PUSH, ACTION_GET_URL2 = 0x61, 0x96, 0x9A
# ActionGetURL2 flags: LoadVariablesFlag; SendVarsMethod 0 (none), LoadTargetFlag 0 (a level).
LOAD_VARIABLES = 0x01


def push(*values):
    """ActionPush: a string is type 0, NUL-ended; an int type 7, UI32."""
    records = b""
    for value in values:
        records += (bytes([0]) + value.encode() + b"\0" if isinstance(value, str)
                    else bytes([7]) + struct.pack("<I", value))
    return bytes([ACTION_PUSH]) + struct.pack("<H", len(records)) + records


def op(code):
    """An action without a body."""
    return bytes([code])


def member(name):
    """Replaces the object on top of the stack with its member name."""
    return push(name) + op(ACTION_GET_MEMBER)


def saved_data():
    """so.data on the stack."""
    return push("so") + op(ACTION_GET_VARIABLE) + member("data")


def count_start(flush, report):
    script = (
        # so = SharedObject.getLocal("starts")
        push("so", "starts", 1, "SharedObject") + op(ACTION_GET_VARIABLE) + push("getLocal") +
        op(ACTION_CALL_METHOD) + op(ACTION_SET_VARIABLE) +
        # n = (so.data.n | 0) + 1
        push("n") + saved_data() + member("n") + push(0) + op(ACTION_BIT_OR) + op(ACTION_INCREMENT) +
        op(ACTION_SET_VARIABLE) +
        # so.data.n = n
        saved_data() + push("n", "n") + op(ACTION_GET_VARIABLE) + op(ACTION_SET_MEMBER) +
        # so.flush()
        (push(0, "so") + op(ACTION_GET_VARIABLE) + push("flush") + op(ACTION_CALL_METHOD) + op(ACTION_POP)
         if flush else b"") +
        # loadVariablesNum(REPORT + n, 0)
        push(report, "n") + op(ACTION_GET_VARIABLE) + op(ACTION_STRING_ADD) + push("_level0") +
        bytes([ACTION_GET_URL2]) + struct.pack("<HB", 1, LOAD_VARIABLES))
    return tag(DO_ACTION, script + b"\0")


def start_counter(flush=True, report=REPORT):
    return stage_movie(SIZE, STAGE,
                       [[rectangle(1, COUNTER, 40, 30, 120, 90), place3(1, 1), count_start(flush, report), stop()]])
