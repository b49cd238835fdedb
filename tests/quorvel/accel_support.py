"""What the Python binding does for the accelerator, reduced to what the
tests need: load libquorvel with ctypes, hand the module its function
addresses in binding order, keep registry capsules on document objects and
close documents the way the binding does."""

import ctypes
import os

from quorvel import _quorvelaccel as accel

# The binding order: item i of the list given to bind is this export.
BINDING_ORDER = (
    "quorvel_element_name", "quorvel_element_namespace", "quorvel_element_attribute",
    "quorvel_element_attribute_ns", "quorvel_element_child", "quorvel_element_child_count",
    "quorvel_element_as_node", "quorvel_node_first_child", "quorvel_node_next_sibling",
    "quorvel_node_get_type", "quorvel_text_node_get_content", "quorvel_cdata_node_get_content",
    "quorvel_element_first_child_any", "quorvel_element_prefix", "quorvel_element_previous_sibling_any",
    "quorvel_element_set_text", "quorvel_element_attribute_count", "quorvel_element_attribute_pairs",
    "quorvel_element_attribute_int", "quorvel_element_attribute_double", "quorvel_element_attribute_bool",
    "quorvel_element_first_attribute", "quorvel_attribute_next", "quorvel_attribute_get_name",
    "quorvel_attribute_get_value", "quorvel_element_parent", "quorvel_element_next_sibling_any",
    "quorvel_node_line", "quorvel_xpath_eval", "quorvel_xpath_result_type", "quorvel_xpath_result_count",
    "quorvel_xpath_result_get_nodes", "quorvel_xpath_result_free", "quorvel_xpath_result_number",
    "quorvel_xpath_result_boolean", "quorvel_xpath_result_string", "quorvel_free_string",
    "quorvel_xpath_ns_set_new", "quorvel_xpath_ns_set_free", "quorvel_xpath_ns_set_add",
    "quorvel_xpath_eval_ns", "quorvel_element_serialize", "quorvel_element_serialize_into",
    "quorvel_document_serialize", "quorvel_parse_string", "quorvel_parse_string_ex", "quorvel_parse_file",
    "quorvel_document_root", "quorvel_document_free", "quorvel_xpath_compiled_eval",
    "quorvel_xpath_compiled_eval_ns", "quorvel_parse_string_inplace", "quorvel_xpath_variable_set_new",
    "quorvel_xpath_variable_set_free", "quorvel_xpath_variable_set_boolean",
    "quorvel_xpath_variable_set_number", "quorvel_xpath_variable_set_string",
    "quorvel_xpath_compiled_eval_vars", "quorvel_parse_string_with_encoding",
    "quorvel_xpath_compiled_eval_ns_vars", "quorvel_iterparse_next", "quorvel_plan_value_kind",
    "quorvel_plan_value_name", "quorvel_plan_value_type_tag", "quorvel_plan_value_string",
    "quorvel_plan_value_length", "quorvel_plan_value_position", "quorvel_plan_value_count",
    "quorvel_plan_value_at", "quorvel_plan_value_int", "quorvel_plan_value_float",
    "quorvel_plan_value_bool", "quorvel_plan_value_attribute", "quorvel_xpath_eval_with_vars_context",
    "quorvel_sax_recorder_records", "quorvel_sax_recorder_arena", "quorvel_xquery_eval",
    "quorvel_plan_value_attribute_count", "quorvel_plan_value_attributes_snapshot",
    "quorvel_element_attributes_snapshot",
)

lib = ctypes.CDLL(os.environ.get("QUORVEL_LIBRARY", "libquorvel.so.1"))
# Whether a sanitizer's runtime is loaded (the sanitizer stage preloads it):
# every call is then several times slower, and a size-scaled case may go
# smaller, keeping its shape.
SANITIZED = any(hasattr(ctypes.CDLL(None), entry) for entry in ("__asan_init", "__tsan_init", "__ubsan_handle_add_overflow_abort"))

vp = ctypes.c_void_p
sz = ctypes.c_size_t


def _declare(name, restype, *argtypes):
    fn = getattr(lib, name)
    fn.restype = restype
    fn.argtypes = list(argtypes)
    return fn


_declare("quorvel_xpath_compiled_eval", vp, vp, vp, vp)
_declare("quorvel_xpath_compile", vp, ctypes.c_char_p)
_declare("quorvel_xpath_compiled_free", None, vp)
_declare("quorvel_document_free", None, vp)
_declare("quorvel_last_error", ctypes.c_char_p)
_declare("quorvel_iterparse_new", vp, ctypes.c_char_p, sz)
_declare("quorvel_iterparse_free", None, vp)
_declare("quorvel_sax_recorder_new", vp)
_declare("quorvel_sax_recorder_feed", ctypes.c_int, vp, ctypes.c_char_p, sz, ctypes.c_int)
_declare("quorvel_sax_recorder_reset", ctypes.c_int, vp)
_declare("quorvel_sax_recorder_free", None, vp)
_declare("quorvel_plan_build", vp, vp, ctypes.POINTER(ctypes.c_int))
_declare("quorvel_plan_free", None, vp)
_declare("quorvel_plan_materialize", vp, ctypes.c_char_p, sz, vp, ctypes.POINTER(ctypes.c_int))
_declare("quorvel_plan_result_build", vp, vp, vp, sz, ctypes.POINTER(ctypes.c_int))
_declare("quorvel_plan_result_free", None, vp)

_declare("quorvel_xquery_parse", vp, ctypes.c_char_p, sz)
_declare("quorvel_xquery_free", None, vp)


def address_of(name):
    return ctypes.cast(getattr(lib, name), vp).value


def addresses():
    return [address_of(name) for name in BINDING_ORDER]


class QuorvelError(Exception):
    pass


def py_getitem(element, key):
    """The binding's slow path for keys the module leaves to it."""
    return ("py_getitem", key)


def bind():
    accel.Element._py_getitem = py_getitem
    accel.bind(addresses(), QuorvelError)


class Document:
    """A document object as the binding keeps it."""

    def __init__(self, address, registry):
        self.address = address
        self._accel_registry = registry

    @classmethod
    def parse(cls, text, recover=False):
        if isinstance(text, str):
            text = text.encode("utf-8")
        address, registry, status = accel.parse(text, recover)
        if address is None:
            raise ValueError("parse failed with status %d" % status)
        return cls(address, registry)

    def root(self):
        return accel.document_root(self.address, self)

    def close(self):
        accel.close_document(self.address)
        accel.invalidate(self._accel_registry)
        self.address = None
