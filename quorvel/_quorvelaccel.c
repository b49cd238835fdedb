/* _quorvelaccel: fast Element objects and bulk calls for the Python binding.
 *
 * Built against the stable ABI (limited API 3.9). The module does not link
 * against libquorvel: the binding hands `bind` the addresses of the library
 * functions it needs, and every library handle crosses this boundary as a
 * Python int holding the native pointer. All state is guarded by the GIL.
 */
#define PY_SSIZE_T_CLEAN
/* Defined before Python.h so the header exposes only limited-API calls. That is why types are
   built from PyType_Spec, the free slot is fetched with PyType_GetSlot, and sequence items go
   through the abstract calls below. */
#define Py_LIMITED_API 0x03090000
#include <Python.h>

#include <stdint.h>
#include <string.h>

#include "quorvel.h"

/* ---- Function table ------------------------------------------------------ */

#define FN(name) __typeof__(&quorvel_##name)

/* The query handle stays opaque here: only its address is passed on. */
typedef quorvel_xpath_result* (*xquery_eval_fn)(void* query, quorvel_document* doc, quorvel_node* node);

/* Members in declaration order; `slots` below maps the binding order onto
   them, so the binding only ever sees the binding order. */
static struct {
    /* Each member gets the exact pointer type of the library function it stands for, through FN,
       so calls through Fns are type-checked at compile time. All members stay NULL until bind
       stores addresses into them. */
    FN(element_name) element_name;
    FN(element_namespace) element_namespace;
    FN(element_attribute) element_attribute;
    FN(element_attribute_ns) element_attribute_ns;
    FN(element_child) element_child;
    FN(element_child_count) element_child_count;
    FN(element_as_node) element_as_node;
    FN(node_first_child) node_first_child;
    FN(node_next_sibling) node_next_sibling;
    FN(node_get_type) node_get_type;
    FN(text_node_get_content) text_node_get_content;
    FN(cdata_node_get_content) cdata_node_get_content;
    FN(element_first_child_any) element_first_child_any;
    FN(element_prefix) element_prefix_fn;
    FN(element_previous_sibling_any) element_previous_sibling_any_fn;
    FN(element_set_text) element_set_text;
    FN(element_attribute_count) attribute_count;
    FN(element_attribute_pairs) element_attribute_pairs;
    FN(element_attributes_snapshot) element_attributes_snapshot;
    FN(element_attribute_int) element_attribute_int;
    FN(element_attribute_double) element_attribute_double;
    FN(element_attribute_bool) element_attribute_bool;
    FN(element_first_attribute) element_first_attribute;
    FN(attribute_next) attribute_next;
    FN(attribute_get_name) attribute_get_name;
    FN(attribute_get_value) attribute_get_value;
    FN(element_parent) element_parent;
    FN(element_next_sibling_any) element_next_sibling_any;
    FN(node_line) node_line;
    FN(xpath_eval) xpath_eval;
    FN(xpath_result_type) xpath_result_type;
    FN(xpath_result_count) xpath_result_count;
    FN(xpath_result_get_nodes) xpath_result_get_nodes;
    FN(xpath_result_free) xpath_result_free;
    FN(xpath_result_number) xpath_result_number;
    FN(xpath_result_boolean) xpath_result_boolean;
    FN(xpath_result_string) xpath_result_string;
    FN(free_string) free_string;
    FN(xpath_ns_set_new) ns_set_new;
    FN(xpath_ns_set_free) ns_set_free;
    FN(xpath_ns_set_add) ns_set_add;
    FN(xpath_eval_ns) xpath_eval_ns;
    FN(element_serialize) element_serialize;
    FN(element_serialize_into) element_serialize_into;
    FN(document_serialize) document_serialize;
    FN(parse_string) parse_string_fn;
    FN(parse_string_ex) parse_string_ex;
    FN(parse_file) parse_file;
    FN(document_root) document_root;
    FN(document_free) document_free;
    FN(xpath_compiled_eval) xpath_compiled_eval;
    FN(xpath_compiled_eval_ns) xpath_compiled_eval_ns;
    FN(parse_string_inplace) parse_string_inplace_fn;
    FN(xpath_variable_set_new) variable_set_new;
    FN(xpath_variable_set_free) variable_set_free;
    FN(xpath_variable_set_boolean) variable_set_boolean;
    FN(xpath_variable_set_number) variable_set_number;
    FN(xpath_variable_set_string) variable_set_string;
    FN(xpath_compiled_eval_vars) xpath_compiled_eval_vars;
    FN(parse_string_with_encoding) parse_with_encoding;
    FN(xpath_compiled_eval_ns_vars) xpath_compiled_eval_ns_vars;
    FN(iterparse_next) iterparse_next;
    FN(plan_value_kind) plan_value_kind;
    FN(plan_value_name) plan_value_name;
    FN(plan_value_type_tag) plan_value_type_tag;
    FN(plan_value_string) plan_value_string;
    FN(plan_value_length) plan_value_length;
    FN(plan_value_position) plan_value_position;
    FN(plan_value_count) plan_value_count;
    FN(plan_value_at) plan_value_at;
    FN(plan_value_int) plan_value_int;
    FN(plan_value_float) plan_value_float;
    FN(plan_value_bool) plan_value_bool;
    FN(plan_value_attribute) plan_value_attribute;
    FN(plan_value_attribute_count) plan_value_attribute_count;
    FN(plan_value_attributes_snapshot) plan_value_attributes_snapshot;
    FN(xpath_eval_with_vars_context) xpath_eval_vars_ctx;
    FN(sax_recorder_records) sax_records;
    FN(sax_recorder_arena) sax_arena;
    /* The one member not typed through FN: it uses the local typedef above, so its query argument
       stays a plain pointer. */
    xquery_eval_fn xquery_eval;
} Fns;

/* Must equal the number of members of Fns. The static assert below checks it against the struct
   size, and bind demands exactly this many addresses. */
#define FNS_COUNT 80
/* Byte offset of a Fns member; bind writes each staged address at such an offset instead of naming
   members one by one. */
#define SLOT(member) offsetof(__typeof__(Fns), member)

/* Binding order: item i of the list given to bind lands in slots[i]. */
static const size_t slots[FNS_COUNT] = {
    SLOT(element_name), SLOT(element_namespace), SLOT(element_attribute), SLOT(element_attribute_ns),
    SLOT(element_child), SLOT(element_child_count), SLOT(element_as_node), SLOT(node_first_child),
    SLOT(node_next_sibling), SLOT(node_get_type), SLOT(text_node_get_content), SLOT(cdata_node_get_content),
    SLOT(element_first_child_any), SLOT(element_prefix_fn), SLOT(element_previous_sibling_any_fn),
    SLOT(element_set_text), SLOT(attribute_count), SLOT(element_attribute_pairs), SLOT(element_attribute_int),
    SLOT(element_attribute_double), SLOT(element_attribute_bool), SLOT(element_first_attribute),
    SLOT(attribute_next), SLOT(attribute_get_name), SLOT(attribute_get_value), SLOT(element_parent),
    SLOT(element_next_sibling_any), SLOT(node_line), SLOT(xpath_eval), SLOT(xpath_result_type),
    SLOT(xpath_result_count), SLOT(xpath_result_get_nodes), SLOT(xpath_result_free), SLOT(xpath_result_number),
    SLOT(xpath_result_boolean), SLOT(xpath_result_string), SLOT(free_string), SLOT(ns_set_new),
    SLOT(ns_set_free), SLOT(ns_set_add), SLOT(xpath_eval_ns), SLOT(element_serialize),
    SLOT(element_serialize_into), SLOT(document_serialize), SLOT(parse_string_fn), SLOT(parse_string_ex),
    SLOT(parse_file), SLOT(document_root), SLOT(document_free), SLOT(xpath_compiled_eval),
    SLOT(xpath_compiled_eval_ns), SLOT(parse_string_inplace_fn), SLOT(variable_set_new),
    SLOT(variable_set_free), SLOT(variable_set_boolean), SLOT(variable_set_number), SLOT(variable_set_string),
    SLOT(xpath_compiled_eval_vars), SLOT(parse_with_encoding), SLOT(xpath_compiled_eval_ns_vars),
    SLOT(iterparse_next), SLOT(plan_value_kind), SLOT(plan_value_name), SLOT(plan_value_type_tag),
    SLOT(plan_value_string), SLOT(plan_value_length), SLOT(plan_value_position), SLOT(plan_value_count),
    SLOT(plan_value_at), SLOT(plan_value_int), SLOT(plan_value_float), SLOT(plan_value_bool),
    SLOT(plan_value_attribute), SLOT(xpath_eval_vars_ctx), SLOT(sax_records), SLOT(sax_arena),
    SLOT(xquery_eval), SLOT(plan_value_attribute_count), SLOT(plan_value_attributes_snapshot),
    SLOT(element_attributes_snapshot),
};

/* Adding a member without raising FNS_COUNT, or adding one that is not pointer-sized, stops the
   build here. The slots table still needs its own entry for any new member. */
_Static_assert(sizeof(Fns) == FNS_COUNT * sizeof(void*), "every member is one function pointer");

/* Set to 1 by bind once Fns is filled. Most entry points test it first and answer with None, an
   empty list or a default, so they never call through NULL entries; a few raise instead. */
static int bound = 0;
/* The binding's exception class, replaced by each bind that passes one. It stays NULL until then,
   and raise_lib falls back to RuntimeError. */
static PyObject* QuorvelErrorType = NULL;
/* Heap type created at first import and kept for the process. The Element allocators, is_element
   and the O! converter of subtree_iter all use it. */
static PyObject* ElementType = NULL;
/* The dict subclass handed out as attrib. It is only kept here and is not added to the module. */
static PyObject* ReadOnlyDictType = NULL;
/* Type of the objects returned by subtree_iter. */
static PyObject* CursorType = NULL;

static const char NOT_BOUND[] = "accelerator is not bound";
static const char CLOSED[] = "operation on a closed document";
/* Capsule name that both registry_of and the capsule destructor require. A capsule carrying any
   other name counts as no registry. */
static const char REGISTRY_NAME[] = "quorvel.registry";

/* Library failures go to the binding's class; before it passed one they
   still need a real exception type. */
static PyObject* raise_lib(const char* message)
{
    /* PyErr_SetString takes its own reference to the type, so a later bind may replace
       QuorvelErrorType without affecting an error already pending. */
    PyErr_SetString(QuorvelErrorType ? QuorvelErrorType : PyExc_RuntimeError, message);
    return NULL;
}

/* Always RuntimeError, unlike raise_lib, because the binding's class is only known after bind. It
   returns NULL so callers can return its result directly. */
static PyObject* raise_not_bound(void)
{
    PyErr_SetString(PyExc_RuntimeError, NOT_BOUND);
    return NULL;
}

/* Strict decoding of library text; NULL text is the caller's business. */
static PyObject* str_from_utf8(const char* s)
{
    /* strlen ends the text at its first NUL byte. Invalid UTF-8 raises UnicodeDecodeError rather
       than being repaired, and a NULL s must never reach this call. */
    return PyUnicode_DecodeUTF8(s, (Py_ssize_t)strlen(s), NULL);
}

/* Length-bounded, lenient decode: invalid bytes become U+FFFD and NULs inside the length are kept.
   It is used for plan values and SAX text, whose bytes are not validated. */
static PyObject* str_replace(const char* s, size_t length)
{
    return PyUnicode_DecodeUTF8(s, (Py_ssize_t)length, "replace");
}

/* UTF-8 bytes of a str; the bytes object owns the text. */
static PyObject* utf8_of(PyObject* s, const char** text)
{
    /* On success, *text points into the returned bytes object and stays valid only while that
       object is alive. Callers therefore drop it only after the library call that reads the text.
       On failure *text is left untouched and NULL is returned with the codec error. */
    PyObject* bytes = PyUnicode_AsUTF8String(s);
    if (bytes)
        *text = PyBytes_AsString(bytes);
    return bytes;
}

/* Size of the list or tuple that PySequence_Fast returned; the limited API offers no
   PySequence_Fast_GET_SIZE macro. */
static Py_ssize_t seq_size(PyObject* fast)
{
    return PySequence_Size(fast);
}

/* Borrowed item of a sequence made by PySequence_Fast. */
static PyObject* seq_item(PyObject* fast, Py_ssize_t i)
{
    /* PySequence_Fast returns either the list itself or a new tuple, so both getters are needed.
       The index must already be in range. */
    return PyList_Check(fast) ? PyList_GetItem(fast, i) : PyTuple_GetItem(fast, i);
}

/* Library handles cross as ints: one that is negative or wider than an
   address is refused instead of being cut to some other pointer. The int
   must already be known to be an int. 0, or -1 with an exception. */
static int int_to_pointer(PyObject* o, void** out)
{
    /* A negative int makes this raise OverflowError, which the -1 path below passes on. */
    unsigned long long v = PyLong_AsUnsignedLongLong(o);
    /* An all-ones value is also a legal result, so only a pending exception marks a failure. */
    if (v == (unsigned long long)-1 && PyErr_Occurred())
        return -1;
    /* On a 32-bit build, for example, 4294967296 is refused here rather than wrapped to address 0. */
    if (v > UINTPTR_MAX) {
        PyErr_SetString(PyExc_OverflowError, "address out of range");
        return -1;
    }
    *out = (void*)(uintptr_t)v;
    return 0;
}

/* O& converter for PyArg_ParseTuple: returns 1 on success, or 0 with a TypeError or OverflowError
   set. out must point at an unsigned long long, which callers later cast back to a pointer. */
static int address_arg(PyObject* o, void* out)
{
    if (!PyLong_Check(o)) {
        PyErr_SetString(PyExc_TypeError, "an address must be an int");
        return 0;
    }
    void* p;
    if (int_to_pointer(o, &p) < 0)
        return 0;
    *(unsigned long long*)out = (unsigned long long)(uintptr_t)p;
    return 1;
}

static int has_namespace(const char* ns)
{
    /* NULL and the empty string both mean no namespace, so an element with an empty namespace
       matches plain names. */
    return ns && ns[0];
}

/* ---- Registry ------------------------------------------------------------ */

struct AccelElement;

/* Doubly linked list of the live Elements of one document, appended at last. invalidate walks it
   to poison them when the document closes. The memory belongs to a registry capsule. */
typedef struct Registry {
    struct AccelElement* first;
    struct AccelElement* last;
} Registry;

/* Instance layout of Element. raw is the native element pointer: NULL for an empty Element and
   POISON once its document was closed. prev and next link it into registry while it is tracked. */
typedef struct AccelElement {
    PyObject_HEAD
    void* raw;
    /* Binding-side handle, exposed as _ptr; None when none was given. */
    PyObject* ptr;
    /* Owning document object or None. Its _accel_registry attribute decides whether new relatives
       get tracked. */
    PyObject* document;
    Registry* registry;
    struct AccelElement* prev;
    struct AccelElement* next;
    /* Filled on the first tag read, then returned without asking the library again. */
    PyObject* cached_tag;
    /* The ReadOnlyDict built by the first attrib read; later reads return the same object. */
    PyObject* cached_attrib;
    /* The capsule that owns `registry`, held while linked: the binding may
       replace or drop the document's capsule, and the Registry must outlive
       every Element that would unlink from it. */
    PyObject* registry_owner;
} AccelElement;

/* An all-ones pointer value, distinct from NULL, so an emptied Element and a closed one can be
   told apart. check_poisoned and set_raw compare raw against it. */
#define POISON ((void*)(uintptr_t)-1)

/* Frees the Registry when the capsule's last reference goes. No linked Element can remain by then,
   because each linked Element holds a capsule reference. A name mismatch leaves an error set,
   which is cleared because a destructor must not leave one behind. */
static void registry_capsule_destructor(PyObject* capsule)
{
    void* reg = PyCapsule_GetPointer(capsule, REGISTRY_NAME);
    if (reg)
        PyMem_Free(reg);
    else
        PyErr_Clear();
}

/* A new empty Registry inside a capsule named REGISTRY_NAME whose destructor frees it. Returns
   NULL with MemoryError or the capsule's error. */
static PyObject* make_registry_capsule(void)
{
    Registry* reg = PyMem_Malloc(sizeof(Registry));
    if (!reg)
        return PyErr_NoMemory();
    reg->first = reg->last = NULL;
    /* If the capsule cannot be made, the Registry is freed here, since no destructor owns it yet. */
    PyObject* capsule = PyCapsule_New(reg, REGISTRY_NAME, registry_capsule_destructor);
    if (!capsule)
        PyMem_Free(reg);
    return capsule;
}

/* The document's registry, with its capsule as a new reference in *owner;
   NULL (no error) when the document has none. */
static Registry* registry_of(PyObject* document, PyObject** owner)
{
    *owner = NULL;
    /* A NULL or None document is untracked, and the answer is NULL without an error. */
    if (!document || document == Py_None)
        return NULL;
    /* A missing attribute is normal for untracked documents, so the AttributeError is cleared. */
    PyObject* capsule = PyObject_GetAttrString(document, "_accel_registry");
    if (!capsule) {
        PyErr_Clear();
        return NULL;
    }
    Registry* reg = NULL;
    /* Both the exact capsule type and the registry name are required. Anything else is treated as
       no registry, again without leaving an error. */
    if (PyCapsule_CheckExact(capsule)) {
        reg = PyCapsule_GetPointer(capsule, REGISTRY_NAME);
        if (!reg)
            PyErr_Clear();
    }
    /* On success the reference from GetAttr is handed to the caller instead of being dropped. This
       keeps the Registry alive until the caller has linked its Element and released the reference. */
    if (reg)
        *owner = capsule;
    else
        Py_DECREF(capsule);
    return reg;
}

/* Appends el at the tail, so the list keeps creation order. It takes a reference to owner, which
   element_dealloc or invalidate later releases. */
static void registry_link(Registry* reg, PyObject* owner, AccelElement* el)
{
    el->registry = reg;
    Py_INCREF(owner);
    el->registry_owner = owner;
    el->prev = reg->last;
    el->next = NULL;
    if (reg->last)
        reg->last->next = el;
    else
        reg->first = el;
    reg->last = el;
}

/* Leaves the capsule reference to the caller, who may still need it. */
static void registry_unlink(AccelElement* el)
{
    /* An Element that was never linked, or was already detached by invalidate, has no registry and
       needs no unlinking. */
    Registry* reg = el->registry;
    if (!reg)
        return;
    /* Doubly linked removal: when el is at an end, reg's head or tail pointer moves past it. */
    if (el->prev)
        el->prev->next = el->next;
    else
        reg->first = el->next;
    if (el->next)
        el->next->prev = el->prev;
    else
        reg->last = el->prev;
    /* Cleared so a second unlink returns at once. */
    el->prev = el->next = NULL;
    el->registry = NULL;
}

/* Returns 0 for a usable Element, or -1 with the closed-document error when raw is POISON. NULL
   and ordinary pointers pass. */
static int check_poisoned(AccelElement* el)
{
    if (el->raw == POISON) {
        raise_lib(CLOSED);
        return -1;
    }
    return 0;
}

/* One Element holding new references to ptr and document. When reg is given, the Element is also
   linked there with its own reference to owner, which must be reg's capsule. */
static PyObject* element_from_parts_reg(void* raw, PyObject* ptr, PyObject* document, Registry* reg,
                                        PyObject* owner)
{
    /* Generic allocation zero-fills the instance, so caches, links and registry_owner start NULL.
       The result is always of ElementType itself, never a subclass. */
    AccelElement* el = (AccelElement*)PyType_GenericAlloc((PyTypeObject*)ElementType, 0);
    if (!el)
        return NULL;
    el->raw = raw;
    /* A NULL ptr or document becomes None, so the getters never see NULL in these fields. */
    el->ptr = ptr ? ptr : Py_None;
    Py_INCREF(el->ptr);
    el->document = document ? document : Py_None;
    Py_INCREF(el->document);
    /* The link takes its own reference to owner, so callers still release theirs afterwards. */
    if (reg)
        registry_link(reg, owner, el);
    return (PyObject*)el;
}

/* A new Element for raw, tracked by the document's registry when it has one. */
static PyObject* element_for_document(void* raw, PyObject* document)
{
    PyObject* owner;
    /* owner is a new reference or NULL. It can be dropped right after creation because a linked
       Element keeps its own. */
    Registry* reg = registry_of(document, &owner);
    PyObject* el = element_from_parts_reg(raw, NULL, document, reg, owner);
    Py_XDECREF(owner);
    return el;
}

/* The same, None when there is no element. */
static PyObject* element_or_none(quorvel_element* raw, PyObject* document)
{
    /* A NULL pointer from the library becomes Python None rather than an Element. */
    if (!raw)
        Py_RETURN_NONE;
    return element_for_document(raw, document);
}

/* True for Element and for Python subclasses of it. */
static int is_element(PyObject* o)
{
    return PyObject_TypeCheck(o, (PyTypeObject*)ElementType);
}

/* new_registry: an empty registry capsule that registry_of will find once it is stored as a
   document's _accel_registry. */
static PyObject* accel_new_registry(PyObject* self, PyObject* noargs)
{
    (void)self;
    (void)noargs;
    return make_registry_capsule();
}

/* Marks every Element tracked by a registry as closed. Afterwards their accessors raise, their ptr
   is None, and they are no longer linked, so their later deallocs skip the list. */
static PyObject* accel_invalidate(PyObject* self, PyObject* capsule)
{
    (void)self;
    if (!PyCapsule_CheckExact(capsule)) {
        PyErr_SetString(PyExc_TypeError, "expected a registry capsule");
        return NULL;
    }
    /* A capsule with the wrong name leaves the error from PyCapsule_GetPointer pending. */
    Registry* reg = PyCapsule_GetPointer(capsule, REGISTRY_NAME);
    if (!reg)
        return NULL;
    /* The list is counted first to size the array of references that will be released. */
    Py_ssize_t n = 0;
    for (AccelElement* el = reg->first; el; el = el->next)
        n++;
    if (n == 0)
        Py_RETURN_NONE;
    /* Releasing a handle may run Python code that drops other Elements of
       this list, so every Element is poisoned and unlinked first and the
       released references are dropped only afterwards. */
    PyObject** released = PyMem_Malloc(sizeof(PyObject*) * 2 * (size_t)n);
    /* If the array cannot be allocated nothing is touched: the Elements stay linked and usable,
       and MemoryError is raised. */
    if (!released)
        return PyErr_NoMemory();
    /* Each Element fills two slots, its old ptr and its capsule reference, so three Elements fill
       six slots and k ends at twice n. */
    Py_ssize_t k = 0;
    AccelElement* el = reg->first;
    while (el) {
        /* next is read before this Element's links are cleared. */
        AccelElement* next = el->next;
        el->raw = POISON;
        released[k++] = el->ptr;
        /* ptr becomes None before the old handle is released, so any code that release runs sees a
           consistent Element. */
        Py_INCREF(Py_None);
        el->ptr = Py_None;
        /* The capsule reference is only collected here; it is released after reg has been emptied,
           so the list is never used after the Registry might go. */
        released[k++] = el->registry_owner;
        el->registry_owner = NULL;
        el->prev = el->next = NULL;
        el->registry = NULL;
        el = next;
    }
    reg->first = reg->last = NULL;
    /* Releases run last, when every Element is already poisoned and the list is empty, so Python
       code they trigger cannot disturb the walk. */
    for (Py_ssize_t i = 0; i < k; i++)
        Py_XDECREF(released[i]);
    PyMem_Free(released);
    Py_RETURN_NONE;
}

/* Frees the native document at the address. The Elements are not poisoned here; that is
   invalidate's work on the document's registry. */
static PyObject* accel_close_document(PyObject* self, PyObject* args)
{
    (void)self;
    unsigned long long address;
    if (!PyArg_ParseTuple(args, "O&", address_arg, &address))
        return NULL;
    /* While unbound the call is a silent no-op. */
    if (bound)
        Fns.document_free((quorvel_document*)(uintptr_t)address);
    Py_RETURN_NONE;
}

/* Element for an address int, with the given ptr handle and document, tracked when the document
   has a registry. Address 0 gives an Element with raw NULL, which answers neutral values. */
static PyObject* accel_create(PyObject* self, PyObject* args)
{
    (void)self;
    unsigned long long address;
    PyObject *ptr, *document;
    if (!PyArg_ParseTuple(args, "O&OO", address_arg, &address, &ptr, &document))
        return NULL;
    PyObject* owner;
    Registry* reg = registry_of(document, &owner);
    PyObject* el = element_from_parts_reg((void*)(uintptr_t)address, ptr, document, reg, owner);
    Py_XDECREF(owner);
    return el;
}

/* Elements built from parallel ptrs and addresses sequences, one per ptr, all tied to the same
   document. */
static PyObject* accel_materialize(PyObject* self, PyObject* args)
{
    (void)self;
    PyObject *ptrs_arg, *document, *addresses_arg;
    if (!PyArg_ParseTuple(args, "OOO", &ptrs_arg, &document, &addresses_arg))
        return NULL;
    PyObject* ptrs = PySequence_Fast(ptrs_arg, "ptrs must be a sequence");
    if (!ptrs)
        return NULL;
    PyObject* addresses = PySequence_Fast(addresses_arg, "addresses must be a sequence");
    if (!addresses) {
        Py_DECREF(ptrs);
        return NULL;
    }
    PyObject* out = NULL;
    Py_ssize_t n = seq_size(ptrs);
    /* Extra addresses beyond the ptrs count are ignored; fewer addresses than ptrs is a
       ValueError. */
    if (n > seq_size(addresses)) {
        PyErr_SetString(PyExc_ValueError, "addresses shorter than ptrs");
        goto done;
    }
    out = PyList_New(n);
    if (!out)
        goto done;
    for (Py_ssize_t i = 0; i < n; i++) {
        PyObject* a = seq_item(addresses, i);
        void* raw = NULL;
        /* A non-int address, such as None, leaves raw NULL for that Element instead of failing. */
        if (PyLong_Check(a)) {
            if (int_to_pointer(a, &raw) < 0) {
                Py_CLEAR(out);
                /* An int that is negative or too wide for a pointer discards the partly filled
                   list. */
                goto done;
            }
        }
        PyObject* owner = NULL;
        /* The registry is looked up again for each Element; a None document skips the lookup. */
        Registry* reg = document != Py_None ? registry_of(document, &owner) : NULL;
        PyObject* el = element_from_parts_reg(raw, seq_item(ptrs, i), document, reg, owner);
        Py_XDECREF(owner);
        if (!el) {
            Py_CLEAR(out);
            goto done;
        }
        /* PyList_SetItem steals el, so from here the list owns it. */
        PyList_SetItem(out, i, el);
    }
done:
    Py_DECREF(ptrs);
    Py_DECREF(addresses);
    return out;
}

/* ---- bind ---------------------------------------------------------------- */

static PyObject* accel_bind(PyObject* self, PyObject* args)
{
    (void)self;
    PyObject *addresses_arg, *error_class;
    if (!PyArg_ParseTuple(args, "OO", &addresses_arg, &error_class))
        return NULL;
    PyObject* addresses = PySequence_Fast(addresses_arg, "addresses must be a sequence");
    if (!addresses)
        return NULL;
    Py_ssize_t n = seq_size(addresses);
    /* The count is checked before any item, so a list of the wrong length leaves the table
       untouched. */
    if (n != FNS_COUNT) {
        Py_DECREF(addresses);
        return PyErr_Format(PyExc_ValueError,
                            "bind: expected %d function addresses in Fns declaration order, got %zd", FNS_COUNT,
                            n);
    }
    /* Every address is checked before any is stored, so a refused bind
       leaves the table as it was, never a mix of two bindings. */
    void* staged[FNS_COUNT];
    for (Py_ssize_t i = 0; i < FNS_COUNT; i++) {
        PyObject* item = seq_item(addresses, i);
        /* Every item must be an int; a None or str item refuses the whole bind. */
        if (!PyLong_Check(item)) {
            Py_DECREF(addresses);
            PyErr_SetString(PyExc_TypeError, "addresses must be ints");
            return NULL;
        }
        if (int_to_pointer(item, &staged[i]) < 0) {
            Py_DECREF(addresses);
            return NULL;
        }
    }
    Py_DECREF(addresses);
    /* slots[i] names the member that item i fills. memcpy writes the staged address bytes into
       that member without casting a data pointer to a function pointer. */
    for (int i = 0; i < FNS_COUNT; i++)
        memcpy((char*)&Fns + slots[i], &staged[i], sizeof(void*));
    /* None keeps the class from an earlier bind, or the RuntimeError fallback when there was none. */
    if (error_class != Py_None) {
        PyObject* old = QuorvelErrorType;
        /* The new class is referenced before the old one is released, so binding the same class
           again never frees it in between. */
        Py_INCREF(error_class);
        QuorvelErrorType = error_class;
        Py_XDECREF(old);
    }
    /* Set last, so a refused bind above leaves the flag unchanged; a later bind simply overwrites
       the table. */
    bound = 1;
    Py_RETURN_NONE;
}

/* ---- Element ------------------------------------------------------------- */

#define EL(o) ((AccelElement*)(o))
/* raw typed as a library element. It is only used after PREAMBLE or check_poisoned has ruled out
   POISON. */
#define RAW(el) ((quorvel_element*)(el)->raw)

/* The common start of every public member: refuse a closed document, then
   give the neutral answer when there is nothing to ask the library. */
#define PREAMBLE(el, neutral)                                                                                    \
    do {                                                                                                         \
        if (check_poisoned(el) < 0)                                                                              \
            return NULL;                                                                                         \
        if (!bound || !(el)->raw)                                                                                \
            return neutral;                                                                                      \
    } while (0)

/* The end of a heap type's dealloc: the memory, then the instance's
   reference to its type. */
static void free_instance(PyObject* self)
{
    /* The free slot is fetched with PyType_GetSlot because the limited API hides tp_free. The type
       is released after the memory, since each heap-type instance holds a reference to its type. */
    PyTypeObject* tp = Py_TYPE(self);
    freefunc tp_free = (freefunc)PyType_GetSlot(tp, Py_tp_free);
    tp_free(self);
    Py_DECREF(tp);
}

static void element_dealloc(PyObject* self)
{
    AccelElement* el = EL(self);
    /* Unlinking comes first, while the neighbours and the Registry are still valid. registry_owner
       keeps the Registry alive and is dropped only afterwards. */
    registry_unlink(el);
    Py_CLEAR(el->ptr);
    Py_CLEAR(el->document);
    Py_CLEAR(el->cached_tag);
    Py_CLEAR(el->cached_attrib);
    Py_CLEAR(el->registry_owner);
    free_instance(self);
}

/* A new Element for a relative of el: same document, same registry. */
static PyObject* wrap_related(AccelElement* el, quorvel_element* raw)
{
    if (!raw)
        Py_RETURN_NONE;
    /* Uses el's own registry and capsule instead of a fresh lookup, so relatives join the list el
       is in. After invalidate both are NULL and the relative is untracked. */
    return element_from_parts_reg(raw, NULL, el->document, el->registry, el->registry_owner);
}

/* _ptr and _document: plain object members, the closure holds the member's
   offset in AccelElement. */
#define OBJECT_MEMBER(member) ((void*)offsetof(AccelElement, member))

/* The closure carries the byte offset given by OBJECT_MEMBER, so one getter and setter pair serves
   both _ptr and _document. */
static PyObject** object_member(PyObject* self, void* closure)
{
    return (PyObject**)((char*)self + (size_t)closure);
}

static PyObject* get_object_member(PyObject* self, void* closure)
{
    /* A slot emptied by del is NULL, and reading it then gives None. */
    PyObject* v = *object_member(self, closure);
    if (!v)
        v = Py_None;
    Py_INCREF(v);
    return v;
}

/* value is NULL on del, which leaves the slot NULL. */
static int set_object_member(PyObject* self, PyObject* value, void* closure)
{
    PyObject** slot = object_member(self, closure);
    PyObject* old = *slot;
    /* The new value is referenced before the old one is dropped, so assigning an object to itself
       never frees it. */
    Py_XINCREF(value);
    *slot = value;
    Py_XDECREF(old);
    return 0;
}

/* Reports raw as an int, including the poison value after close; only NULL becomes None. */
static PyObject* get_raw(PyObject* self, void* closure)
{
    (void)closure;
    void* raw = EL(self)->raw;
    if (!raw)
        Py_RETURN_NONE;
    return PyLong_FromVoidPtr(raw);
}

/* The pointer is trusted: this property is for the binding only. */
static int set_raw(PyObject* self, PyObject* value, void* closure)
{
    (void)closure;
    AccelElement* el = EL(self);
    if (el->raw == POISON) { /* a closed document stays closed */
        raise_lib(CLOSED);
        return -1;
    }
    /* None, or deleting _raw, empties the Element: with raw NULL the accessors give neutral
       answers. */
    if (!value || value == Py_None) {
        el->raw = NULL;
        return 0;
    }
    if (!PyLong_Check(value)) {
        PyErr_SetString(PyExc_TypeError, "_raw must be an address int");
        return -1;
    }
    void* raw;
    if (int_to_pointer(value, &raw) < 0)
        return -1;
    el->raw = raw;
    return 0;
}

static PyObject* get_tag(PyObject* self, void* closure)
{
    (void)closure;
    AccelElement* el = EL(self);
    if (check_poisoned(el) < 0)
        return NULL;
    /* The cache is consulted before the bound and raw checks, so a tag read once keeps being
       answered from it. */
    if (el->cached_tag) {
        Py_INCREF(el->cached_tag);
        return el->cached_tag;
    }
    if (!bound || !el->raw)
        Py_RETURN_NONE;
    const char* ns = Fns.element_namespace(RAW(el));
    const char* name = Fns.element_name(RAW(el));
    /* A nameless element gives an empty tag instead of an error. */
    if (!name)
        name = "";
    PyObject* tag;
    /* Clark notation: namespace urn:x and name item give {urn:x}item. Without a namespace the bare
       name is returned. */
    if (has_namespace(ns)) {
        PyObject* u = str_from_utf8(ns);
        /* Each decode runs only if the previous one worked, and Py_XDECREF then frees whatever was
           made. */
        PyObject* n = u ? str_from_utf8(name) : NULL;
        tag = n ? PyUnicode_FromFormat("{%U}%U", u, n) : NULL;
        Py_XDECREF(u);
        Py_XDECREF(n);
    } else {
        tag = str_from_utf8(name);
    }
    if (!tag)
        return NULL;
    /* One reference for the cache and one returned to the caller. */
    Py_INCREF(tag);
    el->cached_tag = tag;
    return tag;
}

/* Namespace URI as a str, or None when the element has no namespace or an empty one. */
static PyObject* get_namespace(PyObject* self, void* closure)
{
    (void)closure;
    AccelElement* el = EL(self);
    /* The comma expression takes a reference to None only when PREAMBLE actually returns it. */
    PREAMBLE(el, (Py_INCREF(Py_None), Py_None));
    const char* ns = Fns.element_namespace(RAW(el));
    if (!has_namespace(ns))
        Py_RETURN_NONE;
    return str_from_utf8(ns);
}

/* Prefix as a str, or None when the library gives NULL. An empty prefix string is returned as an
   empty str. */
static PyObject* get_prefix(PyObject* self, void* closure)
{
    (void)closure;
    AccelElement* el = EL(self);
    PREAMBLE(el, (Py_INCREF(Py_None), Py_None));
    const char* prefix = Fns.element_prefix_fn(RAW(el));
    if (!prefix)
        Py_RETURN_NONE;
    return str_from_utf8(prefix);
}

static PyObject* get_sourceline(PyObject* self, void* closure)
{
    (void)closure;
    AccelElement* el = EL(self);
    PREAMBLE(el, (Py_INCREF(Py_None), Py_None));
    /* The element is first turned into its node form, because the line is asked of nodes. */
    return PyLong_FromLong(Fns.node_line(Fns.element_as_node(RAW(el))));
}

/* Text of a text or CDATA node, "" for none. */
static const char* node_text(quorvel_node* node, int kind)
{
    /* kind must be text or CDATA; anything other than text is read through the CDATA getter. A
       NULL content becomes an empty string. */
    const char* s = kind == QUORVEL_NODE_TEXT ? Fns.text_node_get_content(node) : Fns.cdata_node_get_content(node);
    return s ? s : "";
}

static int is_text_kind(int kind)
{
    return kind == QUORVEL_NODE_TEXT || kind == QUORVEL_NODE_CDATA;
}

/* The run of text and CDATA siblings from node on, joined; *end receives
   the first node after the run. */
static PyObject* text_run_after(quorvel_node* node, quorvel_node** end)
{
    /* first holds the only chunk until a second one appears, so a run of one node costs no list
       and no join. */
    PyObject* first = NULL;
    PyObject* chunks = NULL;
    while (node) {
        int kind = Fns.node_get_type(node);
        if (!is_text_kind(kind))
            break;
        PyObject* chunk = str_from_utf8(node_text(node, kind));
        if (!chunk)
            goto fail;
        /* For text a, CDATA b, text c: a is stored in first, b creates the list [a, b], c is
           appended, and the join below gives abc. */
        if (!first && !chunks) {
            first = chunk;
        } else {
            if (!chunks) {
                chunks = PyList_New(1);
                if (!chunks) {
                    Py_DECREF(chunk);
                    goto fail;
                }
                /* The list takes over first's reference, so first is cleared to avoid a double
                   release. */
                PyList_SetItem(chunks, 0, first);
                first = NULL;
            }
            int rc = PyList_Append(chunks, chunk);
            Py_DECREF(chunk);
            if (rc < 0)
                goto fail;
        }
        node = Fns.node_next_sibling(node);
    }
    /* end is written only on success, and it may be NULL when the run reaches the last sibling. */
    if (end)
        *end = node;
    if (chunks) {
        /* PyUnicode_Join needs the empty separator as an object of its own. */
        PyObject* empty = PyUnicode_FromStringAndSize("", 0);
        PyObject* joined = empty ? PyUnicode_Join(empty, chunks) : NULL;
        Py_XDECREF(empty);
        Py_DECREF(chunks);
        return joined;
    }
    if (first)
        return first;
    /* Reached only when node itself was not text, so the run is empty. */
    Py_RETURN_NONE;
fail:
    Py_XDECREF(first);
    Py_XDECREF(chunks);
    return NULL;
}

/* The run starting at node, None when node is no text. */
static PyObject* text_run_at(quorvel_node* node)
{
    if (!node || !is_text_kind(Fns.node_get_type(node)))
        Py_RETURN_NONE;
    return text_run_after(node, NULL);
}

/* Text is the run starting at the first child node. An element whose first child is another
   element or a comment has text None. */
static PyObject* get_text(PyObject* self, void* closure)
{
    (void)closure;
    AccelElement* el = EL(self);
    PREAMBLE(el, (Py_INCREF(Py_None), Py_None));
    return text_run_at(Fns.node_first_child(Fns.element_as_node(RAW(el))));
}

static int set_text(PyObject* self, PyObject* value, void* closure)
{
    (void)closure;
    AccelElement* el = EL(self);
    if (check_poisoned(el) < 0)
        return -1;
    /* Deleting text is refused with NotImplementedError rather than clearing it. */
    if (!value) {
        PyErr_SetString(PyExc_NotImplementedError, "deleting text");
        return -1;
    }
    /* Unlike the getters, setting text while unbound raises instead of doing nothing. */
    if (!bound) {
        raise_not_bound();
        return -1;
    }
    const char* text;
    /* A non-str value fails in the UTF-8 conversion with that conversion's exception. */
    PyObject* bytes = utf8_of(value, &text);
    if (!bytes)
        return -1;
    /* text points into bytes, so the bytes object is released only after the library has read it. */
    int status = Fns.element_set_text(RAW(el), text);
    Py_DECREF(bytes);
    /* Any non-zero status is reported through the library error class. */
    if (status != 0) {
        raise_lib("set_text failed");
        return -1;
    }
    return 0;
}

/* Tail is the run of text and CDATA siblings that directly follows the element's own node. */
static PyObject* get_tail(PyObject* self, void* closure)
{
    (void)closure;
    AccelElement* el = EL(self);
    PREAMBLE(el, (Py_INCREF(Py_None), Py_None));
    return text_run_at(Fns.node_next_sibling(Fns.element_as_node(RAW(el))));
}

/* Document-order walk over the subtree with an explicit stack, so a deep
   tree cannot exhaust the C stack. */
static PyObject* elem_itertext(PyObject* self, PyObject* noargs)
{
    (void)noargs;
    AccelElement* el = EL(self);
    /* While unbound or empty, the neutral answer is an empty list. */
    PREAMBLE(el, PyList_New(0));
    PyObject* out = PyList_New(0);
    if (!out)
        return NULL;
    size_t depth = 0, capacity = 0;
    quorvel_node** resume = NULL;
    /* The walk starts at the first child, so the element's own tail is left out, but tails of
       descendants are included, as they are siblings inside the subtree. */
    quorvel_node* node = Fns.node_first_child(Fns.element_as_node(RAW(el)));
    for (;;) {
        while (node) {
            int kind = Fns.node_get_type(node);
            /* Each merged run is one list item, so adjacent text and CDATA nodes never split into
               two strings. */
            if (is_text_kind(kind)) {
                quorvel_node* end;
                PyObject* run = text_run_after(node, &end);
                if (!run || PyList_Append(out, run) < 0) {
                    Py_XDECREF(run);
                    goto fail;
                }
                Py_DECREF(run);
                node = end;
            } else if (kind == QUORVEL_NODE_ELEMENT) {
                /* The stack of resume points grows by doubling from 64 entries: 64, 128, 256 and
                   so on. */
                if (depth == capacity) {
                    size_t grown = capacity ? capacity * 2 : 64;
                    quorvel_node** more = PyMem_Realloc(resume, grown * sizeof(*resume));
                    if (!more) {
                        PyErr_NoMemory();
                        goto fail;
                    }
                    resume = more;
                    capacity = grown;
                }
                /* The sibling to come back to is pushed before descending, even when it is NULL;
                   popping a NULL simply finishes that level. */
                resume[depth++] = Fns.node_next_sibling(node);
                node = Fns.node_first_child(node);
            } else {
                /* Comments, processing instructions and other node kinds are skipped. */
                node = Fns.node_next_sibling(node);
            }
        }
        /* An empty stack after a finished level means the whole subtree was visited. */
        if (depth == 0)
            break;
        node = resume[--depth];
    }
    PyMem_Free(resume);
    return out;
fail:
    PyMem_Free(resume);
    Py_DECREF(out);
    return NULL;
}

/* attrib: a ReadOnlyDict of name to value, built once per Element and then reused. */
static PyObject* get_attrib(PyObject* self, void* closure)
{
    (void)closure;
    AccelElement* el = EL(self);
    PREAMBLE(el, (Py_INCREF(Py_None), Py_None));
    if (el->cached_attrib) {
        Py_INCREF(el->cached_attrib);
        return el->cached_attrib;
    }
    /* Calling the ReadOnlyDict type with no arguments gives an empty instance to fill. */
    PyObject* d = PyObject_CallObject(ReadOnlyDictType, NULL);
    if (!d)
        return NULL;
    /* PyDict_SetItem writes to the dict directly and does not go through the mapping slot that
       ReadOnlyDict overrides. So the fill works here while Python-level item assignment stays
       refused. */
    for (quorvel_attribute* a = Fns.element_first_attribute(RAW(el)); a; a = Fns.attribute_next(a)) {
        const char* name = Fns.attribute_get_name(a);
        const char* value = Fns.attribute_get_value(RAW(el), a);
        /* NULL names or values become empty strings, and a later attribute with an equal name
           overwrites the earlier entry. */
        PyObject* k = str_from_utf8(name ? name : "");
        PyObject* v = k ? str_from_utf8(value ? value : "") : NULL;
        int rc = v ? PyDict_SetItem(d, k, v) : -1;
        Py_XDECREF(k);
        Py_XDECREF(v);
        if (rc < 0) {
            Py_DECREF(d);
            return NULL;
        }
    }
    /* The cache keeps one reference, so every later read returns this same dict object. */
    Py_INCREF(d);
    el->cached_attrib = d;
    return d;
}

/* get(name, default): a plain-name or {uri}local lookup, returning the attribute's value as a str
   or the default when it is absent. */
static PyObject* elem_get(PyObject* self, PyObject* args)
{
    AccelElement* el = EL(self);
    PyObject* name;
    PyObject* dflt = Py_None;
    /* U requires a str name; the default may be any object and is returned unchanged. */
    if (!PyArg_ParseTuple(args, "U|O", &name, &dflt))
        return NULL;
    /* Unbound or empty Elements answer None here, even when a default was given. */
    PREAMBLE(el, (Py_INCREF(Py_None), Py_None));
    const char* text;
    PyObject* bytes = utf8_of(name, &text);
    if (!bytes)
        return NULL;
    const char* value;
    /* The {uri}local form goes to the namespaced lookup only when that entry is bound. Otherwise
       the whole text, braces included, is looked up as a plain name. */
    if (text[0] == '{' && Fns.element_attribute_ns) {
        const char* close = strchr(text + 1, '}');
        /* A name like {urn:x with no closing brace cannot match and gives the default. */
        if (!close) {
            Py_DECREF(bytes);
            Py_INCREF(dflt);
            return dflt;
        }
        /* For {urn:x}id the URI copy is urn:x, 5 bytes plus the NUL, and the local name is what
           follows the brace, id. */
        size_t ulen = (size_t)(close - (text + 1));
        char* uri = PyMem_Malloc(ulen + 1);
        if (!uri) {
            Py_DECREF(bytes);
            return PyErr_NoMemory();
        }
        memcpy(uri, text + 1, ulen);
        uri[ulen] = '\0';
        value = Fns.element_attribute_ns(RAW(el), uri, close + 1);
        PyMem_Free(uri);
    } else {
        value = Fns.element_attribute(RAW(el), text);
    }
    /* Released only after the lookups, since text and close point into it. */
    Py_DECREF(bytes);
    if (!value) {
        Py_INCREF(dflt);
        return dflt;
    }
    return str_from_utf8(value);
}

/* Encodes a plain attribute name for the typed getters. */
static PyObject* plain_name(PyObject* name, const char** text)
{
    /* When encoding fails, bytes is NULL, the brace check is skipped, and the codec error is
       passed on. */
    PyObject* bytes = utf8_of(name, text);
    if (bytes && (*text)[0] == '{') {
        Py_DECREF(bytes);
        PyErr_SetString(PyExc_ValueError, "typed attribute getters take a plain name");
        return NULL;
    }
    return bytes;
}

/* get_int(name, default): the library parses the attribute text. Names in {uri}local form are
   refused. */
static PyObject* elem_get_int(PyObject* self, PyObject* args)
{
    AccelElement* el = EL(self);
    PyObject* name;
    long dflt = 0;
    /* l parses the default as a C long; it is 0 when omitted. */
    if (!PyArg_ParseTuple(args, "U|l", &name, &dflt))
        return NULL;
    /* The neutral answer is the default itself. */
    PREAMBLE(el, PyLong_FromLong(dflt));
    const char* text;
    PyObject* bytes = plain_name(name, &text);
    if (!bytes)
        return NULL;
    long result;
    /* A default that fits in 32 bits is passed straight to the library. */
    if (dflt >= INT32_MIN && dflt <= INT32_MAX) {
        result = Fns.element_attribute_int(RAW(el), text, (int)dflt);
    } else {
        /* The library's default is 32-bit: with a wider one, two calls
           with different defaults tell a parsed value from a missing one. */
        int a = Fns.element_attribute_int(RAW(el), text, 0);
        int b = Fns.element_attribute_int(RAW(el), text, 1);
        /* Where long is 64 bits, take a default of 5000000000. A missing attribute yields 0, then
           1; these differ, so 5000000000 is returned. An attribute parsed as 7 yields 7 twice, and
           7 is returned. */
        result = a != b ? dflt : a;
    }
    Py_DECREF(bytes);
    return PyLong_FromLong(result);
}

/* get_float: the double default goes straight to the library, which returns either it or the
   parsed value. */
static PyObject* elem_get_float(PyObject* self, PyObject* args)
{
    AccelElement* el = EL(self);
    PyObject* name;
    double dflt = 0.0;
    if (!PyArg_ParseTuple(args, "U|d", &name, &dflt))
        return NULL;
    PREAMBLE(el, PyFloat_FromDouble(dflt));
    const char* text;
    PyObject* bytes = plain_name(name, &text);
    if (!bytes)
        return NULL;
    double result = Fns.element_attribute_double(RAW(el), text, dflt);
    Py_DECREF(bytes);
    return PyFloat_FromDouble(result);
}

/* get_bool: the library decides truth from the text. The default, after p conversion, is both
   passed to it and the neutral answer. */
static PyObject* elem_get_bool(PyObject* self, PyObject* args)
{
    AccelElement* el = EL(self);
    PyObject* name;
    int dflt = 0;
    /* p turns any object into 0 or 1 by its truth value. */
    if (!PyArg_ParseTuple(args, "U|p", &name, &dflt))
        return NULL;
    PREAMBLE(el, PyBool_FromLong(dflt));
    const char* text;
    PyObject* bytes = plain_name(name, &text);
    if (!bytes)
        return NULL;
    int result = Fns.element_attribute_bool(RAW(el), text, dflt);
    Py_DECREF(bytes);
    return PyBool_FromLong(result);
}

/* Records which list is wanted: 0 names, 1 values, 2 pairs. Exactly one of keys, vals and pairs
   points at the output list; the other two stay NULL. */
typedef struct AttrSink {
    int want; /* 0 names, 1 values, 2 pairs */
    PyObject* keys;
    PyObject* vals;
    PyObject* pairs;
} AttrSink;

/* Shared by keys, values and items: one pass over the attributes in library order, producing a str
   or a (name, value) tuple each. */
static PyObject* attr_list_method(AccelElement* el, int want)
{
    PREAMBLE(el, PyList_New(0));
    AttrSink sink = {want, NULL, NULL, NULL};
    PyObject* out = PyList_New(0);
    if (!out)
        return NULL;
    if (want == 0)
        sink.keys = out;
    else if (want == 1)
        sink.vals = out;
    else
        sink.pairs = out;
    for (quorvel_attribute* a = Fns.element_first_attribute(RAW(el)); a; a = Fns.attribute_next(a)) {
        PyObject* item = NULL;
        if (sink.want == 0) {
            const char* name = Fns.attribute_get_name(a);
            item = str_from_utf8(name ? name : "");
        } else if (sink.want == 1) {
            const char* value = Fns.attribute_get_value(RAW(el), a);
            item = str_from_utf8(value ? value : "");
        } else {
            const char* name = Fns.attribute_get_name(a);
            const char* value = Fns.attribute_get_value(RAW(el), a);
            PyObject* k = str_from_utf8(name ? name : "");
            PyObject* v = k ? str_from_utf8(value ? value : "") : NULL;
            item = v ? PyTuple_Pack(2, k, v) : NULL;
            Py_XDECREF(k);
            Py_XDECREF(v);
        }
        /* An item that failed to build, or to append, discards the whole list. */
        if (!item || PyList_Append(out, item) < 0) {
            Py_XDECREF(item);
            Py_DECREF(out);
            return NULL;
        }
        /* PyList_Append takes its own reference, so the local one is dropped. */
        Py_DECREF(item);
    }
    return out;
}

static PyObject* elem_keys(PyObject* self, PyObject* noargs)
{
    (void)noargs;
    return attr_list_method(EL(self), 0);
}

static PyObject* elem_values(PyObject* self, PyObject* noargs)
{
    (void)noargs;
    return attr_list_method(EL(self), 1);
}

static PyObject* elem_items(PyObject* self, PyObject* noargs)
{
    (void)noargs;
    return attr_list_method(EL(self), 2);
}

/* The element one step away; `step` is NULL while the table is unbound,
   and then the preamble answers before it would be called. */
static PyObject* related_by(PyObject* self, FN(element_parent) step)
{
    /* Parent, next and previous all come through here; only the step function differs. step runs
       only after PREAMBLE has checked bound, raw and poison. */
    AccelElement* el = EL(self);
    PREAMBLE(el, (Py_INCREF(Py_None), Py_None));
    return wrap_related(el, step(RAW(el)));
}

static PyObject* elem_getparent(PyObject* self, PyObject* noargs)
{
    (void)noargs;
    return related_by(self, Fns.element_parent);
}

static PyObject* elem_getnext(PyObject* self, PyObject* noargs)
{
    (void)noargs;
    return related_by(self, Fns.element_next_sibling_any);
}

static PyObject* elem_getprevious(PyObject* self, PyObject* noargs)
{
    (void)noargs;
    return related_by(self, Fns.element_previous_sibling_any_fn);
}

/* len(): the number of children, 0 while unbound or empty, or -1 with the closed error. */
static Py_ssize_t elem_length(PyObject* self)
{
    AccelElement* el = EL(self);
    if (check_poisoned(el) < 0)
        return -1;
    if (!bound || !el->raw)
        return 0;
    size_t n = Fns.element_child_count(RAW(el));
    /* A count beyond Py_ssize_t is capped rather than wrapped to a negative length. */
    return n > (size_t)PY_SSIZE_T_MAX ? PY_SSIZE_T_MAX : (Py_ssize_t)n;
}

/* Integer indexing; it is reached only when bound and raw is non-NULL. */
static PyObject* elem_sq_item_inner(AccelElement* el, Py_ssize_t index)
{
    if (check_poisoned(el) < 0)
        return NULL;
    /* Negative indexes count from the end: with 3 children, -1 becomes 2, and -4 becomes -1, which
       is out of range. */
    Py_ssize_t count = (Py_ssize_t)Fns.element_child_count(RAW(el));
    if (index < 0)
        index += count;
    quorvel_element* child = NULL;
    if (index >= 0 && index < count)
        child = Fns.element_child(RAW(el), (size_t)index);
    /* A NULL child from the library is also reported as out of range. */
    if (!child) {
        PyErr_SetString(PyExc_IndexError, "child index out of range");
        return NULL;
    }
    return wrap_related(el, child);
}

/* Element indexing: ints and slices are served from the library, and every other key goes to a
   Python fallback. */
static PyObject* elem_subscript(PyObject* self, PyObject* key)
{
    AccelElement* el = EL(self);
    /* The fast paths run only when bound with a non-NULL raw; anything else goes to the fallback
       below. */
    if (bound && el->raw) {
        if (PyLong_Check(key)) {
            Py_ssize_t index = PyLong_AsSsize_t(key);
            if (index == -1 && PyErr_Occurred()) {
                /* An int too large for Py_ssize_t is not an error here: the OverflowError is
                   cleared and the key goes to the fallback. */
                PyErr_Clear();
            } else {
                return elem_sq_item_inner(el, index);
            }
        } else if (PySlice_Check(key)) {
            /* Slices check for a closed document themselves, since they do not pass through
               elem_sq_item_inner. */
            if (check_poisoned(el) < 0)
                return NULL;
            Py_ssize_t count = (Py_ssize_t)Fns.element_child_count(RAW(el));
            Py_ssize_t start, stop, step;
            if (PySlice_Unpack(key, &start, &stop, &step) < 0)
                return NULL;
            /* Normalizes the slice against the child count. With 5 children, [::2] gives start 0,
               step 2 and length 3, visiting 0, 2 and 4; [::-1] visits 4 down to 0. */
            Py_ssize_t length = PySlice_AdjustIndices(count, &start, &stop, step);
            PyObject* out = PyList_New(length);
            if (!out)
                return NULL;
            for (Py_ssize_t i = 0; i < length; i++) {
                /* A NULL child becomes None in the list through wrap_related. */
                quorvel_element* child = Fns.element_child(RAW(el), (size_t)(start + i * step));
                PyObject* item = wrap_related(el, child);
                if (!item) {
                    Py_DECREF(out);
                    return NULL;
                }
                PyList_SetItem(out, i, item);
            }
            return out;
        }
    }
    /* _py_getitem is looked up on the instance's type, which may be a Python subclass, and called
       as a plain function with the Element and the key. */
    PyObject* fallback = PyObject_GetAttrString((PyObject*)Py_TYPE(self), "_py_getitem");
    if (!fallback)
        return NULL;
    PyObject* result = PyObject_CallFunctionObjArgs(fallback, self, key, NULL);
    Py_DECREF(fallback);
    return result;
}

/* The closure field carries the member offset for _ptr and _document and is NULL elsewhere.
   Entries without a setter raise AttributeError on assignment. */
static PyGetSetDef element_getset[] = {
    {"_ptr", get_object_member, set_object_member, "cffi handle for the wrapped QuorvelElement.",
     OBJECT_MEMBER(ptr)},
    {"_raw", get_raw, set_raw, "Raw element pointer as an int (internal).", NULL},
    {"_document", get_object_member, set_object_member, "Owning Document.", OBJECT_MEMBER(document)},
    {"tag", get_tag, NULL, "Element name (Clark notation).", NULL},
    {"text", get_text, set_text, "First-run text content (settable; libquorvel 1.9.216+).", NULL},
    {"attrib", get_attrib, NULL, "Attributes as a dict.", NULL},
    {"tail", get_tail, NULL, "Trailing text run.", NULL},
    {"namespace", get_namespace, NULL, "Namespace URI.", NULL},
    {"prefix", get_prefix, NULL, "Namespace prefix.", NULL},
    {"sourceline", get_sourceline, NULL, "Source line.", NULL},
    {NULL, NULL, NULL, NULL, NULL},
};

/* Method table. METH_NOARGS functions still receive a second, NULL argument, which they ignore. */
static PyMethodDef element_methods[] = {
    {"getparent", elem_getparent, METH_NOARGS, "Parent element or None."},
    {"getnext", elem_getnext, METH_NOARGS, "Next element sibling or None."},
    {"get", elem_get, METH_VARARGS, "get(name, default=None) -> attribute value."},
    {"get_int", elem_get_int, METH_VARARGS,
     "get_int(name, default=0) -> strict int; default when missing/empty/unparseable."},
    {"get_float", elem_get_float, METH_VARARGS,
     "get_float(name, default=0.0) -> strict float; default when missing/empty/unparseable."},
    {"get_bool", elem_get_bool, METH_VARARGS,
     "get_bool(name, default=False) -> true/1/yes truthy, false/0 falsy, default otherwise."},
    {"getprevious", elem_getprevious, METH_NOARGS, "Previous element sibling or None."},
    {"keys", elem_keys, METH_NOARGS, "Attribute names in document order."},
    {"items", elem_items, METH_NOARGS, "(name, value) pairs in document order."},
    {"values", elem_values, METH_NOARGS, "Attribute values in document order."},
    {"itertext", elem_itertext, METH_NOARGS, "Merged text runs of the subtree, document order."},
    {NULL, NULL, 0, NULL},
};

/* sq_length serves len() and mp_subscript serves indexing and slicing. There is no item assignment
   slot. */
static PyType_Slot element_slots[] = {
    {Py_tp_dealloc, element_dealloc},
    {Py_tp_getset, element_getset},
    {Py_tp_methods, element_methods},
    {Py_sq_length, elem_length},
    {Py_mp_subscript, elem_subscript},
    {Py_tp_doc, (void*)"Accelerated Element base type."},
    {0, NULL},
};

/* BASETYPE lets the binding subclass Element in Python, though the allocators here always create
   the base type. */
static PyType_Spec element_spec = {
    "quorvel._quorvelaccel.Element",
    sizeof(AccelElement),
    0,
    Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE | Py_TPFLAGS_HEAPTYPE,
    element_slots,
};

/* ---- ReadOnlyDict -------------------------------------------------------- */

static int refuse_write(void)
{
    PyErr_SetString(PyExc_TypeError, "'attrib' is read-only");
    return -1;
}

/* Covers both d[k] = v and del d[k] on the mapping side. */
static int rodict_ass_subscript(PyObject* self, PyObject* key, PyObject* value)
{
    (void)self;
    (void)key;
    (void)value;
    return refuse_write();
}

/* Item assignment through the sequence slot is refused too. */
static int rodict_ass_item(PyObject* self, Py_ssize_t index, PyObject* value)
{
    (void)self;
    (void)index;
    (void)value;
    return refuse_write();
}

static PyType_Slot rodict_slots[] = {
    {Py_mp_ass_subscript, rodict_ass_subscript},
    {Py_sq_ass_item, rodict_ass_item},
    {0, NULL},
};

/* Size 0 inherits the dict layout. The dict base itself is supplied at module init through
   PyType_FromSpecWithBases. */
static PyType_Spec rodict_spec = {
    "quorvel._quorvelaccel.ReadOnlyDict",
    0,
    0,
    Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE,
    rodict_slots,
};

/* ---- Parse and serialize ------------------------------------------------- */

static PyObject* parse_result(quorvel_document* doc, int status)
{
    /* No document: both slots are None, and the library's status is passed back for the caller to
       report. */
    if (!doc)
        return Py_BuildValue("(OOi)", Py_None, Py_None, status);
    /* Each parsed document comes back with a fresh, empty registry capsule. */
    PyObject* capsule = make_registry_capsule();
    if (!capsule) {
        /* The document is never handed out, so nobody else could free it. */
        Fns.document_free(doc);
        return NULL;
    }
    PyObject* address = PyLong_FromVoidPtr(doc);
    if (!address) {
        Py_DECREF(capsule);
        Fns.document_free(doc);
        return NULL;
    }
    /* N hands both new references to the tuple without extra increments. */
    return Py_BuildValue("(NNi)", address, capsule, status);
}

static quorvel_document* parse_recover(const char* text, size_t length, int flags, int recover, int* status)
{
    /* A positional initializer in the field order of CParseOptions: the caller's flags, then -1
       and 0, then recovery as 0 or 1. */
    CParseOptions options = {flags, -1, 0, recover ? 1 : 0};
    return Fns.parse_string_ex(text, length, &options, status);
}

/* (data, recover): recovery goes through the options call, a strict parse
   through `parse` (NULL while the table is unbound, and then not called). */
static PyObject* parse_bytes(PyObject* args, FN(parse_string) parse)
{
    const char* data;
    Py_ssize_t length;
    int recover;
    /* y# accepts bytes-like data with its length, so embedded NULs reach the parser; p turns
       recover into 0 or 1. */
    if (!PyArg_ParseTuple(args, "y#p", &data, &length, &recover))
        return NULL;
    if (!bound)
        return raise_not_bound();
    int status = 0;
    /* With recover, the options call runs with flags 0, so parse and parse_with_encoding differ
       only in strict mode. */
    quorvel_document* doc = recover ? parse_recover(data, (size_t)length, 0, 1, &status)
                                    : parse(data, (size_t)length, &status);
    return parse_result(doc, status);
}

/* parse(data, recover): strict parsing goes through parse_string. */
static PyObject* accel_parse(PyObject* self, PyObject* args)
{
    (void)self;
    return parse_bytes(args, Fns.parse_string_fn);
}

/* parse_with_encoding(data, recover): strict parsing goes through parse_string_with_encoding. */
static PyObject* accel_parse_with_encoding(PyObject* self, PyObject* args)
{
    (void)self;
    return parse_bytes(args, Fns.parse_with_encoding);
}

/* Parses a caller-owned buffer given by address and length. The buffer is used as it is, not
   copied here. */
static PyObject* accel_parse_inplace(PyObject* self, PyObject* args)
{
    (void)self;
    unsigned long long address;
    Py_ssize_t length;
    int recover, flags;
    /* n reads the length as Py_ssize_t, and the check below refuses negative values. */
    if (!PyArg_ParseTuple(args, "O&npi", address_arg, &address, &length, &recover, &flags))
        return NULL;
    if (!bound)
        return raise_not_bound();
    if (length < 0) {
        PyErr_SetString(PyExc_ValueError, "length must not be negative");
        return NULL;
    }
    char* buffer = (char*)(uintptr_t)address;
    int status = 0;
    /* Any recovery or non-zero flags use the options call on the same buffer; only a plain strict
       parse uses the in-place entry. */
    quorvel_document* doc = (recover || flags) ? parse_recover(buffer, (size_t)length, flags, recover, &status)
                                               : Fns.parse_string_inplace_fn(buffer, (size_t)length, &status);
    return parse_result(doc, status);
}

/* parse_file(path_bytes): the path is given as bytes and passed to the library as a C string. */
static PyObject* accel_parse_file(PyObject* self, PyObject* args)
{
    (void)self;
    const char* path;
    Py_ssize_t length;
    if (!PyArg_ParseTuple(args, "y#", &path, &length))
        return NULL;
    if (!bound)
        return raise_not_bound();
    /* A NUL inside the path would silently name another file. */
    if ((size_t)length != strlen(path)) {
        /* For b'a\0b' the length is 3 while strlen gives 1, so the path is refused. */
        PyErr_SetString(PyExc_ValueError, "path contains a NUL byte");
        return NULL;
    }
    int status = 0;
    quorvel_document* doc = Fns.parse_file(path, &status);
    return parse_result(doc, status);
}

/* The document's root as an Element tracked in document's registry, or None. */
static PyObject* accel_document_root(PyObject* self, PyObject* args)
{
    (void)self;
    unsigned long long address;
    PyObject* document;
    if (!PyArg_ParseTuple(args, "O&O", address_arg, &address, &document))
        return NULL;
    if (!bound)
        Py_RETURN_NONE;
    return element_or_none(Fns.document_root((quorvel_document*)(uintptr_t)address), document);
}

/* The sentinel is the document object of the iteration; when it carries a
   registry the Elements are tracked, so closing it poisons them too. */
static PyObject* accel_iterparse_next(PyObject* self, PyObject* args)
{
    (void)self;
    unsigned long long address;
    PyObject* sentinel;
    if (!PyArg_ParseTuple(args, "O&O", address_arg, &address, &sentinel))
        return NULL;
    if (!bound)
        Py_RETURN_NONE;
    /* The library gives NULL at the end of iteration, which is returned as None. */
    return element_or_none(Fns.iterparse_next((quorvel_iterparse*)(uintptr_t)address), sentinel);
}

/* Copies a library-owned string into bytes, then frees it with the library's free_string. */
static PyObject* take_library_string(char* text)
{
    /* The free runs even when the bytes object could not be made, so the string never leaks. */
    PyObject* out = PyBytes_FromStringAndSize(text, (Py_ssize_t)strlen(text));
    Fns.free_string(text);
    return out;
}

static PyObject* accel_serialize_doc(PyObject* self, PyObject* args)
{
    (void)self;
    unsigned long long address;
    if (!PyArg_ParseTuple(args, "O&", address_arg, &address))
        return NULL;
    if (!bound)
        Py_RETURN_NONE;
    /* NULL options select the library's default serialization. */
    char* text = Fns.document_serialize((quorvel_document*)(uintptr_t)address, NULL);
    /* Unlike the options variants, a failed plain document serialization raises instead of
       returning None. */
    if (!text)
        return raise_lib("serialization failed");
    return take_library_string(text);
}

/* Element serialization in two passes: a size query, then a write into a bytes object of exactly
   that size. */
static PyObject* serialize_elem_fill(quorvel_element* el, const quorvel_serialize_options* options)
{
    /* The entry may be NULL if bind stored a zero address for it; then the answer is None. */
    if (!Fns.element_serialize_into)
        Py_RETURN_NONE;
    /* Size query with no buffer: it returns the bytes needed, terminator included, or 0 for
       failure. */
    size_t needed = Fns.element_serialize_into(el, NULL, 0, NULL, options);
    if (needed == 0)
        Py_RETURN_NONE;
    /* needed is at least 1 here, so needed - 1 does not wrap. */
    if (needed - 1 > (size_t)PY_SSIZE_T_MAX)
        return PyErr_NoMemory();
    /* The result has needed - 1 bytes. The write below passes capacity needed, which also covers
       the trailing NUL a bytes object keeps past its size. Example: needed 12 gives an 11-byte
       result. */
    PyObject* out = PyBytes_FromStringAndSize(NULL, (Py_ssize_t)(needed - 1));
    if (!out)
        return NULL;
    size_t written = 0;
    /* The second pass writes straight into the new bytes object, which nothing else references
       yet. */
    size_t again = Fns.element_serialize_into(el, PyBytes_AsString(out), needed, &written, options);
    /* Bytes that the second pass did not fill must never reach Python. */
    if (again != needed || written != needed - 1) {
        Py_DECREF(out);
        Py_RETURN_NONE;
    }
    return out;
}

/* (address, indent, declaration, encoding|None) of a document or, with
   `element`, of an element. */
static PyObject* serialize_with_options(PyObject* args, int element)
{
    unsigned long long address;
    quorvel_serialize_options options;
    /* i, i and z: indent and declaration as ints, and encoding as a C string or NULL for None; the
       string stays valid while args holds it. */
    if (!PyArg_ParseTuple(args, "O&iiz", address_arg, &address, &options.indent, &options.xml_declaration,
                          &options.encoding))
        return NULL;
    if (!bound)
        Py_RETURN_NONE;
    if (element)
        return serialize_elem_fill((quorvel_element*)(uintptr_t)address, &options);
    char* text = Fns.document_serialize((quorvel_document*)(uintptr_t)address, &options);
    /* With options, a failure answers None rather than raising. */
    if (!text)
        Py_RETURN_NONE;
    return take_library_string(text);
}

/* serialize_doc_opts: document form of serialize_with_options. */
static PyObject* accel_serialize_doc_opts(PyObject* self, PyObject* args)
{
    (void)self;
    return serialize_with_options(args, 0);
}

/* serialize_elem(address, indent, declaration): element serialization with options derived from
   two ints. */
static PyObject* accel_serialize_elem(PyObject* self, PyObject* args)
{
    (void)self;
    unsigned long long address;
    int indent, declaration;
    if (!PyArg_ParseTuple(args, "O&ii", address_arg, &address, &indent, &declaration))
        return NULL;
    if (!bound)
        Py_RETURN_NONE;
    /* An encoding is named only when a declaration is asked for. */
    quorvel_serialize_options options = {indent, declaration, declaration ? "UTF-8" : NULL};
    /* Indent 0 with no declaration passes NULL options, so the library's defaults apply. */
    return serialize_elem_fill((quorvel_element*)(uintptr_t)address,
                               (indent == 0 && declaration == 0) ? NULL : &options);
}

/* serialize_elem_opts: element form of serialize_with_options. */
static PyObject* accel_serialize_elem_opts(PyObject* self, PyObject* args)
{
    (void)self;
    return serialize_with_options(args, 1);
}

/* ---- XPath and XQuery ---------------------------------------------------- */

/* Converts and frees a library result; a failed evaluation (NULL) is None. */
static PyObject* finish_result(quorvel_xpath_result* result, PyObject* document)
{
    if (!result)
        Py_RETURN_NONE;
    /* The switch reads the type code: 0 a node set, 1 a boolean, 2 a number, 3 a string. Any other
       code gives None. */
    int type = Fns.xpath_result_type(result);
    PyObject* out = NULL;
    switch (type) {
    case 1:
        out = PyBool_FromLong(Fns.xpath_result_boolean(result));
        break;
    case 2:
        out = PyFloat_FromDouble(Fns.xpath_result_number(result));
        break;
    case 3: {
        /* The string belongs to the caller and is freed with free_string after decoding. A NULL
           string gives an empty str. */
        char* s = Fns.xpath_result_string(result);
        if (!s) {
            out = PyUnicode_FromStringAndSize("", 0);
        } else {
            out = str_from_utf8(s);
            Fns.free_string(s);
        }
        break;
    }
    case 0: {
        size_t count = Fns.xpath_result_count(result);
        if (count == 0) {
            out = PyList_New(0);
            break;
        }
        /* Keeps count times the pointer size from overflowing before the allocation. */
        if (count > (size_t)PY_SSIZE_T_MAX / sizeof(quorvel_element*)) {
            PyErr_NoMemory();
            break;
        }
        quorvel_element** nodes = PyMem_Malloc(count * sizeof(*nodes));
        if (!nodes) {
            PyErr_NoMemory();
            break;
        }
        /* Node pointers are copied out and the result freed early; the wrappers are built from the
           copy. */
        size_t copied = Fns.xpath_result_get_nodes(result, nodes, count);
        Fns.xpath_result_free(result);
        result = NULL;
        /* A short copy gives None, never a partial list. */
        if (copied < count) {
            PyMem_Free(nodes);
            Py_RETURN_NONE;
        }
        out = PyList_New((Py_ssize_t)count);
        if (out) {
            PyObject* owner;
            /* One registry lookup serves every node of the set. */
            Registry* reg = registry_of(document, &owner);
            for (size_t i = 0; i < count; i++) {
                PyObject* el = element_from_parts_reg(nodes[i], NULL, document, reg, owner);
                if (!el) {
                    Py_CLEAR(out);
                    break;
                }
                PyList_SetItem(out, (Py_ssize_t)i, el);
            }
            Py_XDECREF(owner);
        }
        PyMem_Free(nodes);
        break;
    }
    default:
        Py_INCREF(Py_None);
        out = Py_None;
        break;
    }
    /* result is NULL only when the node branch already freed it; every other branch frees it here. */
    if (result)
        Fns.xpath_result_free(result);
    return out;
}

/* A context of None or any non-int means the document node. */
static int context_of(PyObject* context, quorvel_node** node)
{
    *node = NULL;
    /* Only an int becomes a pointer, and 0 also yields a NULL context. */
    if (!PyLong_Check(context))
        return 0;
    return int_to_pointer(context, (void**)node);
}

/* Document address int to pointer, under the same range rules as int_to_pointer. */
static int document_of(PyObject* address, quorvel_document** doc)
{
    return int_to_pointer(address, (void**)doc);
}

/* Evaluates an expression without namespaces or variables; finish_result ties any Elements to
   document. */
static PyObject* accel_nodeset(PyObject* self, PyObject* args)
{
    (void)self;
    PyObject *doc_arg, *ctx_arg, *expression, *document;
    if (!PyArg_ParseTuple(args, "OOOO", &doc_arg, &ctx_arg, &expression, &document))
        return NULL;
    if (!bound)
        Py_RETURN_NONE;
    const char* expr;
    /* Encoded before the address checks, so every exit below must release expr_bytes. */
    PyObject* expr_bytes = utf8_of(expression, &expr);
    if (!expr_bytes)
        return NULL;
    quorvel_document* doc;
    quorvel_node* ctx;
    /* A non-int document address answers None rather than raising. */
    if (!PyLong_Check(doc_arg)) {
        Py_DECREF(expr_bytes);
        Py_RETURN_NONE;
    }
    if (document_of(doc_arg, &doc) < 0 || context_of(ctx_arg, &ctx) < 0) {
        Py_DECREF(expr_bytes);
        return NULL;
    }
    quorvel_xpath_result* result = Fns.xpath_eval(doc, ctx, expr);
    Py_DECREF(expr_bytes);
    return finish_result(result, document);
}

/* Adds flat prefix, URI pairs: 0, -1 with an exception (also for an odd
   count), 1 when the library refused a pair. */
static int add_bindings(quorvel_xpath_ns_set* set, PyObject* fast)
{
    Py_ssize_t n = seq_size(fast);
    /* Example: (p, urn:p, q, urn:q) binds p and q in two passes, while (p, urn:p, q) is refused
       before anything is added. */
    if (n % 2 != 0) {
        /* A prefix without its URI: refused rather than dropped. */
        PyErr_SetString(PyExc_ValueError, "bindings must hold prefix, URI pairs");
        return -1;
    }
    for (Py_ssize_t i = 0; i + 1 < n; i += 2) {
        const char *prefix, *uri;
        /* Both members of a pair must be str. Their bytes stay alive until ns_set_add has read the
           texts. */
        PyObject* p = utf8_of(seq_item(fast, i), &prefix);
        if (!p)
            return -1;
        PyObject* u = utf8_of(seq_item(fast, i + 1), &uri);
        if (!u) {
            Py_DECREF(p);
            return -1;
        }
        int status = Fns.ns_set_add(set, prefix, uri);
        Py_DECREF(p);
        Py_DECREF(u);
        /* Pairs added before a refused one stay in the set; the callers free the whole set on any
           non-zero result. */
        if (status != 0)
            return 1;
    }
    return 0;
}

/* (document_address, context_address, expression, document, extra) of
   the evaluating calls: 1 to go on, 0 when the answer is None (unbound, or
   no document address), -1 with an exception. */
static int eval_arguments(PyObject* args, quorvel_document** doc, quorvel_node** ctx, PyObject** expression,
                          PyObject** document, PyObject** extra)
{
    PyObject *doc_arg, *ctx_arg;
    /* expression, document and extra are filled as borrowed references. */
    if (!PyArg_ParseTuple(args, "OOOOO", &doc_arg, &ctx_arg, expression, document, extra))
        return -1;
    if (!bound || !PyLong_Check(doc_arg))
        return 0;
    if (document_of(doc_arg, doc) < 0 || context_of(ctx_arg, ctx) < 0)
        return -1;
    return 1;
}

/* Evaluation with flat prefix and URI bindings, built into a library set that is freed before
   returning. */
static PyObject* accel_nodeset_ns(PyObject* self, PyObject* args)
{
    (void)self;
    PyObject *expression, *document, *bindings;
    quorvel_document* doc;
    quorvel_node* ctx;
    int go = eval_arguments(args, &doc, &ctx, &expression, &document, &bindings);
    if (go < 0)
        return NULL;
    if (go == 0)
        Py_RETURN_NONE;
    PyObject* fast = PySequence_Fast(bindings, "bindings must be a sequence");
    if (!fast)
        return NULL;
    /* When the library cannot create a set, the answer is None, not an exception. */
    quorvel_xpath_ns_set* set = Fns.ns_set_new();
    if (!set) {
        Py_DECREF(fast);
        Py_RETURN_NONE;
    }
    int rc = add_bindings(set, fast);
    Py_DECREF(fast);
    /* The set is freed on both failure kinds: -1 passes the Python error on, while 1 answers None. */
    if (rc != 0) {
        Fns.ns_set_free(set);
        if (rc < 0)
            return NULL;
        Py_RETURN_NONE;
    }
    const char* expr;
    PyObject* expr_bytes = utf8_of(expression, &expr);
    if (!expr_bytes) {
        Fns.ns_set_free(set);
        return NULL;
    }
    /* expr_bytes and the set are released only after the evaluation has returned. */
    quorvel_xpath_result* result = Fns.xpath_eval_ns(doc, ctx, expr, set);
    Py_DECREF(expr_bytes);
    Fns.ns_set_free(set);
    return finish_result(result, document);
}

/* 0 with *out set (NULL for None), -1 with an exception. */
static int build_variable_set(PyObject* vars_flat, quorvel_xpath_variable_set** out)
{
    *out = NULL;
    /* None means no variables and *out stays NULL; callers test it before freeing. */
    if (vars_flat == Py_None)
        return 0;
    PyObject* fast = PySequence_Fast(vars_flat, "variables must be a sequence");
    if (!fast)
        return -1;
    quorvel_xpath_variable_set* set = Fns.variable_set_new();
    if (!set) {
        Py_DECREF(fast);
        PyErr_NoMemory();
        return -1;
    }
    Py_ssize_t n = seq_size(fast);
    /* Flat (name, tag, value) triples; a trailing one or two items are ignored. Seven items give
       two triples, and the seventh is unused. */
    for (Py_ssize_t i = 0; i + 2 < n; i += 3) {
        const char* name;
        PyObject* name_bytes = utf8_of(seq_item(fast, i), &name);
        /* status stays -1 for an unknown tag or any failed conversion, which ends the build. */
        int status = -1;
        if (name_bytes) {
            /* The tag must be an int. Tag 0 binds true only for the True object itself, tag 1 a
               float from anything PyFloat_AsDouble accepts, tag 2 the text of a str. */
            long long tag = PyLong_AsLongLong(seq_item(fast, i + 1));
            PyObject* value = seq_item(fast, i + 2);
            if (!(tag == -1 && PyErr_Occurred())) {
                if (tag == 0) {
                    status = Fns.variable_set_boolean(set, name, value == Py_True ? 1 : 0);
                } else if (tag == 1) {
                    double d = PyFloat_AsDouble(value);
                    if (!(d == -1.0 && PyErr_Occurred()))
                        status = Fns.variable_set_number(set, name, d);
                } else if (tag == 2) {
                    const char* text;
                    PyObject* text_bytes = utf8_of(value, &text);
                    if (text_bytes) {
                        status = Fns.variable_set_string(set, name, text);
                        Py_DECREF(text_bytes);
                    }
                }
            }
            Py_DECREF(name_bytes);
        }
        if (status != 0) {
            /* Any Python error from the conversions is replaced by one library-class error. */
            PyErr_Clear();
            raise_lib("could not bind variable");
            Fns.variable_set_free(set);
            Py_DECREF(fast);
            return -1;
        }
    }
    Py_DECREF(fast);
    *out = set;
    return 0;
}

/* Evaluation with variables; it reuses eval_arguments and build_variable_set. */
static PyObject* accel_nodeset_vars(PyObject* self, PyObject* args)
{
    (void)self;
    PyObject *expression, *document, *vars_flat;
    quorvel_document* doc;
    quorvel_node* ctx;
    int go = eval_arguments(args, &doc, &ctx, &expression, &document, &vars_flat);
    if (go < 0)
        return NULL;
    if (go == 0)
        Py_RETURN_NONE;
    const char* expr;
    PyObject* expr_bytes = utf8_of(expression, &expr);
    if (!expr_bytes)
        return NULL;
    quorvel_xpath_variable_set* vars;
    if (build_variable_set(vars_flat, &vars) < 0) {
        Py_DECREF(expr_bytes);
        return NULL;
    }
    /* vars is NULL when vars_flat was None, and the call is made with it as it is. */
    quorvel_xpath_result* result = Fns.xpath_eval_vars_ctx(doc, ctx, expr, vars);
    Py_DECREF(expr_bytes);
    if (vars)
        Fns.variable_set_free(vars);
    return finish_result(result, document);
}

/* Evaluates a compiled expression, choosing among four library calls by whether bindings and
   variables are given. */
static PyObject* accel_compiled_eval(PyObject* self, PyObject* args)
{
    (void)self;
    unsigned long long compiled_address, doc_address, ctx_address;
    PyObject *document, *bindings, *vars_flat;
    /* Every address, the context included, must be an int here. Unlike nodeset, None for the
       context is refused by address_arg. */
    if (!PyArg_ParseTuple(args, "O&O&O&OOO", address_arg, &compiled_address, address_arg, &doc_address,
                          address_arg, &ctx_address, &document, &bindings, &vars_flat))
        return NULL;
    if (!bound)
        Py_RETURN_NONE;
    const quorvel_xpath_compiled* compiled = (const quorvel_xpath_compiled*)(uintptr_t)compiled_address;
    quorvel_document* doc = (quorvel_document*)(uintptr_t)doc_address;
    quorvel_node* ctx = (quorvel_node*)(uintptr_t)ctx_address;
    quorvel_xpath_variable_set* vars;
    /* Variables are built first, so each failure path below also frees them. */
    if (build_variable_set(vars_flat, &vars) < 0)
        return NULL;
    quorvel_xpath_result* result;
    if (bindings == Py_None) {
        result = vars ? Fns.xpath_compiled_eval_vars(compiled, doc, ctx, vars)
                      : Fns.xpath_compiled_eval(compiled, doc, ctx);
    } else {
        PyObject* fast = PySequence_Fast(bindings, "bindings must be a sequence");
        quorvel_xpath_ns_set* set = fast ? Fns.ns_set_new() : NULL;
        int rc = set ? add_bindings(set, fast) : -1;
        Py_XDECREF(fast);
        /* Three failures are told apart: a refused pair raises the library class, a set the
           library could not make answers None, and a Python error from the sequence or its items
           passes through. */
        if (rc != 0) {
            if (set)
                Fns.ns_set_free(set);
            if (vars)
                Fns.variable_set_free(vars);
            if (rc > 0)
                return raise_lib("invalid namespace binding");
            if (fast && !set) /* the library could not make a set */
                Py_RETURN_NONE;
            return NULL;
        }
        result = vars ? Fns.xpath_compiled_eval_ns_vars(compiled, doc, ctx, set, vars)
                      : Fns.xpath_compiled_eval_ns(compiled, doc, ctx, set);
        Fns.ns_set_free(set);
    }
    if (vars)
        Fns.variable_set_free(vars);
    return finish_result(result, document);
}

/* The query address is only passed on; document and context go as pointers made from their ints. */
static PyObject* accel_xquery_eval(PyObject* self, PyObject* args)
{
    (void)self;
    unsigned long long query, doc_address, ctx_address;
    PyObject* document;
    if (!PyArg_ParseTuple(args, "O&O&O&O", address_arg, &query, address_arg, &doc_address, address_arg,
                          &ctx_address, &document))
        return NULL;
    if (!bound)
        Py_RETURN_NONE;
    quorvel_xpath_result* result = Fns.xquery_eval((void*)(uintptr_t)query, (quorvel_document*)(uintptr_t)doc_address,
                                                   (quorvel_node*)(uintptr_t)ctx_address);
    return finish_result(result, document);
}

/* ---- Navigation and subtree iterator ------------------------------------- */

static int plain_name_is(quorvel_element* el, const char* name)
{
    /* Matches only namespace-free elements whose local name is exactly name. */
    const char* own = Fns.element_name(el);
    return own && strcmp(own, name) == 0 && !has_namespace(Fns.element_namespace(el));
}

/* children(element): the wrappers for each element reached from the first child by successive
   next-sibling steps. */
static PyObject* accel_children(PyObject* self, PyObject* arg)
{
    (void)self;
    /* This takes the Element itself, so a closed document is caught by PREAMBLE. */
    if (!is_element(arg)) {
        PyErr_SetString(PyExc_TypeError, "expected an Element");
        return NULL;
    }
    AccelElement* el = EL(arg);
    PREAMBLE(el, PyList_New(0));
    PyObject* out = PyList_New(0);
    if (!out)
        return NULL;
    PyObject* owner;
    /* The registry of el's document is looked up once for the whole loop. */
    Registry* reg = registry_of(el->document, &owner);
    for (quorvel_element* c = Fns.element_first_child_any(RAW(el)); c; c = Fns.element_next_sibling_any(c)) {
        PyObject* item = element_from_parts_reg(c, NULL, el->document, reg, owner);
        if (!item || PyList_Append(out, item) < 0) {
            Py_XDECREF(item);
            Py_CLEAR(out);
            break;
        }
        Py_DECREF(item);
    }
    Py_XDECREF(owner);
    return out;
}

/* find_first(address, name, document): only direct children are searched, stopping at the first
   plain-name match. */
static PyObject* accel_find_first(PyObject* self, PyObject* args)
{
    (void)self;
    unsigned long long address;
    PyObject *name, *document;
    if (!PyArg_ParseTuple(args, "O&UO", address_arg, &address, &name, &document))
        return NULL;
    if (!bound)
        Py_RETURN_NONE;
    const char* text;
    PyObject* bytes = utf8_of(name, &text);
    if (!bytes)
        return NULL;
    quorvel_element* found = NULL;
    for (quorvel_element* c = Fns.element_first_child_any((quorvel_element*)(uintptr_t)address); c;
         c = Fns.element_next_sibling_any(c)) {
        if (plain_name_is(c, text)) {
            found = c;
            break;
        }
    }
    Py_DECREF(bytes);
    return element_or_none(found, document);
}

/* Depth-first search for the first element reached by the steps, with one
   cursor per step instead of recursion. */
static quorvel_element* walk_path(quorvel_element* top, const char** steps, Py_ssize_t count,
                                  quorvel_element** cursor)
{
    Py_ssize_t i = 0;
    /* cursor[i] is the current candidate for step i; cursor[0] starts at top's first child. */
    cursor[0] = Fns.element_first_child_any(top);
    for (;;) {
        quorvel_element* c = cursor[i];
        if (!c) {
            /* When a level runs out, go back one level and continue after the element that matched
               there. Running out at level 0 means the path has no match. */
            if (i == 0)
                return NULL;
            i--;
            cursor[i] = Fns.element_next_sibling_any(cursor[i]);
            continue;
        }
        /* With steps a and b, the first a child is entered and its children are scanned for b. If
           none is b, the search resumes at the next a sibling, so the first match in document
           order is returned. */
        if (plain_name_is(c, steps[i])) {
            if (i + 1 == count)
                return c;
            cursor[i + 1] = Fns.element_first_child_any(c);
            i++;
        } else {
            cursor[i] = Fns.element_next_sibling_any(c);
        }
    }
}

/* find_path(address, steps, document): the first element reached by following plain names down
   from address, or None. */
static PyObject* accel_find_path(PyObject* self, PyObject* args)
{
    (void)self;
    unsigned long long address;
    PyObject *steps_arg, *document;
    if (!PyArg_ParseTuple(args, "O&OO", address_arg, &address, &steps_arg, &document))
        return NULL;
    if (!bound)
        Py_RETURN_NONE;
    PyObject* steps = PySequence_Fast(steps_arg, "steps must be a sequence");
    if (!steps)
        return NULL;
    Py_ssize_t count = seq_size(steps);
    /* An empty path answers None. */
    if (count <= 0) {
        Py_DECREF(steps);
        Py_RETURN_NONE;
    }
    PyObject* result = NULL;
    /* encoded keeps each step's bytes alive, because texts holds pointers into them. */
    PyObject* encoded = PyList_New(count);
    const char** texts = PyMem_Malloc(sizeof(char*) * (size_t)count);
    quorvel_element** cursor = PyMem_Malloc(sizeof(quorvel_element*) * (size_t)count);
    if (!encoded || !texts || !cursor) {
        if (encoded)
            PyErr_NoMemory();
        goto done;
    }
    for (Py_ssize_t i = 0; i < count; i++) {
        PyObject* bytes = utf8_of(seq_item(steps, i), &texts[i]);
        if (!bytes)
            goto done;
        /* SetItem steals the bytes; they live until encoded is released at the end. */
        PyList_SetItem(encoded, i, bytes);
    }
    result = element_or_none(walk_path((quorvel_element*)(uintptr_t)address, texts, count, cursor), document);
done:
    /* A NULL result with no exception set is reported as MemoryError. */
    if (!result && !PyErr_Occurred())
        PyErr_NoMemory();
    PyMem_Free(texts);
    PyMem_Free(cursor);
    Py_XDECREF(encoded);
    Py_DECREF(steps);
    return result;
}

/* State of one subtree walk. start keeps the first Element alive for the poison check, top bounds
   the walk, and current is the next candidate, NULL when done. The bytes objects own the texts
   that local_c and ns_c point into. */
typedef struct AccelCursor {
    PyObject_HEAD
    AccelElement* start;
    quorvel_element* top;
    quorvel_element* current;
    PyObject* document;
    Registry* registry;
    PyObject* local_bytes;
    PyObject* ns_bytes;
    const char* local_c;
    const char* ns_c;
    int want_ns;
    PyObject* registry_owner; /* keeps `registry` alive, as for Elements */
} AccelCursor;

/* The cursor is never linked into a registry, so only its references are released. */
static void cursor_dealloc(PyObject* self)
{
    AccelCursor* c = (AccelCursor*)self;
    Py_CLEAR(c->start);
    Py_CLEAR(c->document);
    Py_CLEAR(c->local_bytes);
    Py_CLEAR(c->ns_bytes);
    Py_CLEAR(c->registry_owner);
    free_instance(self);
}

static PyObject* cursor_repr(PyObject* self)
{
    return PyUnicode_FromFormat("<quorvel.SubtreeIterator object at %p>", (void*)self);
}

/* Pre-order successor of el inside the subtree under top, or NULL when the walk is over. */
static quorvel_element* cursor_successor(AccelCursor* c, quorvel_element* el)
{
    quorvel_element* child = Fns.element_first_child_any(el);
    if (child)
        return child;
    /* Without a child, climb from el towards top and take the first next sibling found. The climb
       stops at top, so top's own siblings are never visited. For top T with children A (holding
       A1) and B: T, A, A1, B, end. */
    for (quorvel_element* n = el; n && n != c->top; n = Fns.element_parent(n)) {
        quorvel_element* sib = Fns.element_next_sibling_any(n);
        if (sib)
            return sib;
    }
    return NULL;
}

static int cursor_matches(AccelCursor* c, quorvel_element* el)
{
    /* Without a local name every element matches. */
    if (!c->local_c)
        return 1;
    const char* name = Fns.element_name(el);
    if (!name || strcmp(name, c->local_c) != 0)
        return 0;
    const char* ns = Fns.element_namespace(el);
    /* With a namespace requested it must equal the element's exactly; otherwise only
       namespace-free elements match. */
    if (c->want_ns)
        return ns && strcmp(ns, c->ns_c) == 0;
    return !has_namespace(ns);
}

static PyObject* cursor_next(PyObject* self)
{
    AccelCursor* c = (AccelCursor*)self;
    /* The start Element carries the poison, so closing the document stops an iteration in progress
       with the closed error. */
    if (check_poisoned(c->start) < 0)
        return NULL;
    while (c->current) {
        quorvel_element* el = c->current;
        /* current advances before matching, so the next call resumes after el whether or not it
           matched. */
        c->current = cursor_successor(c, el);
        if (cursor_matches(c, el))
            return element_from_parts_reg(el, NULL, c->document, c->registry, c->registry_owner);
    }
    /* NULL without an exception ends the iteration. */
    return NULL;
}

static PyType_Slot cursor_slots[] = {
    {Py_tp_iter, PyObject_SelfIter},
    {Py_tp_iternext, cursor_next},
    {Py_tp_dealloc, cursor_dealloc},
    {Py_tp_repr, cursor_repr},
    {Py_tp_doc, (void*)"Document-order element cursor over a subtree."},
    {0, NULL},
};

/* Without BASETYPE the iterator cannot be subclassed. */
static PyType_Spec cursor_spec = {
    "quorvel._quorvelaccel.SubtreeIterator",
    sizeof(AccelCursor),
    0,
    Py_TPFLAGS_DEFAULT,
    cursor_slots,
};

/* subtree_iter(element, include_self, ns, local): a lazy document-order walk yielding Elements
   that match the name filter. */
static PyObject* accel_subtree_iter(PyObject* self, PyObject* args)
{
    (void)self;
    PyObject *start, *ns, *local;
    int include_self;
    /* O! accepts Element or a subclass; include_self is read by truth value. */
    if (!PyArg_ParseTuple(args, "O!pOO", (PyTypeObject*)ElementType, &start, &include_self, &ns, &local))
        return NULL;
    if (!bound)
        return raise_not_bound();
    AccelElement* el = EL(start);
    if (check_poisoned(el) < 0)
        return NULL;
    AccelCursor* c = (AccelCursor*)PyType_GenericAlloc((PyTypeObject*)CursorType, 0);
    if (!c)
        return NULL;
    Py_INCREF(start);
    c->start = el;
    c->top = RAW(el);
    /* Without include_self the walk starts at the first child; an empty start Element gives a walk
       that ends at once. */
    c->current = (!c->top || include_self) ? c->top : Fns.element_first_child_any(c->top);
    c->document = el->document ? el->document : Py_None;
    Py_INCREF(c->document);
    /* registry_owner receives a new reference or NULL, released by cursor_dealloc. */
    c->registry = registry_of(c->document, &c->registry_owner);
    /* ns matters only together with local; a namespace alone filters nothing. */
    c->want_ns = ns != Py_None;
    if (local != Py_None) {
        c->local_bytes = utf8_of(local, &c->local_c);
        if (!c->local_bytes) {
            /* Py_DECREF runs cursor_dealloc, which releases whatever had been set so far. */
            Py_DECREF(c);
            return NULL;
        }
        if (c->want_ns) {
            c->ns_bytes = utf8_of(ns, &c->ns_c);
            if (!c->ns_bytes) {
                Py_DECREF(c);
                return NULL;
            }
        }
    }
    return (PyObject*)c;
}

/* The four-buffer snapshot of an element's attributes. */
typedef struct AttrSnapshot {
    char* text[4]; /* names, values, prefixes, URIs */
    /* For each buffer, the byte offset of each attribute's string, as filled by the library. */
    size_t* offsets[4];
    /* Bytes available in each of the four text buffers; all four share this one size. */
    size_t capacity;
} AttrSnapshot;

/* One snapshot call: with filled 0 a size query with no buffers, otherwise a fill of all four
   buffers at the current capacity. */
static size_t snapshot_call(quorvel_element* el, AttrSnapshot* s, int filled)
{
    if (!filled)
        return Fns.element_attributes_snapshot(el, NULL, 0, NULL, NULL, 0, NULL, NULL, 0, NULL, NULL, 0, NULL);
    return Fns.element_attributes_snapshot(el, s->text[0], s->capacity, s->offsets[0], s->text[1], s->capacity,
                                           s->offsets[1], s->text[2], s->capacity, s->offsets[2], s->text[3],
                                           s->capacity, s->offsets[3]);
}

/* Frees all eight arrays; PyMem_Free accepts the NULL entries left in a zeroed struct. */
static void snapshot_free(AttrSnapshot* s)
{
    for (int k = 0; k < 4; k++) {
        PyMem_Free(s->text[k]);
        PyMem_Free(s->offsets[k]);
    }
}

static int snapshot_size(quorvel_element* el, AttrSnapshot* s)
{
    size_t size = snapshot_call(el, s, 0);
    /* A size of 0 or all ones from the query becomes 0, and each buffer is then allocated at one
       byte. */
    if (size == 0 || size == (size_t)-1)
        size = 0;
    for (int k = 0; k < 4; k++) {
        /* Realloc keeps buffers from an earlier attempt; on failure the old buffer stays in place
           for snapshot_free. */
        char* grown = PyMem_Realloc(s->text[k], size ? size : 1);
        if (!grown) {
            PyErr_NoMemory();
            return -1;
        }
        s->text[k] = grown;
    }
    s->capacity = size;
    return 0;
}

static PyObject* snapshot_text(const char* buffer, size_t offset)
{
    /* An offset of all ones marks a missing prefix or URI and yields None. */
    if (offset == (size_t)-1)
        Py_RETURN_NONE;
    return str_from_utf8(buffer + offset);
}

static PyObject* accel_attribute_pairs(PyObject* self, PyObject* args)
{
    (void)self;
    PyObject* arg;
    int ns;
    /* ns chooses between (name, value) pairs and (name, value, prefix, URI) tuples. */
    if (!PyArg_ParseTuple(args, "Op", &arg, &ns))
        return NULL;
    if (!is_element(arg)) {
        PyErr_SetString(PyExc_TypeError, "expected an Element");
        return NULL;
    }
    AccelElement* el = EL(arg);
    PREAMBLE(el, PyList_New(0));
    size_t n = Fns.attribute_count(RAW(el));
    if (n == 0)
        return PyList_New(0);
    /* Bounds n so the offset arrays of n + 1 entries cannot overflow their byte size. */
    if (n > (size_t)PY_SSIZE_T_MAX / (4 * sizeof(size_t)))
        return PyErr_NoMemory();
    PyObject* out = NULL;
    if (!ns) {
        const char** names = PyMem_Malloc(n * sizeof(char*));
        const char** values = PyMem_Malloc(n * sizeof(char*));
        if (names && values) {
            size_t written = Fns.element_attribute_pairs(RAW(el), names, values, NULL, n);
            /* written is capped to n, so a larger report never reads past the arrays. */
            if (written > n)
                written = n;
            out = PyList_New((Py_ssize_t)written);
            for (size_t i = 0; out && i < written; i++) {
                PyObject* k = str_from_utf8(names[i] ? names[i] : "");
                PyObject* v = k ? str_from_utf8(values[i] ? values[i] : "") : NULL;
                PyObject* t = v ? PyTuple_Pack(2, k, v) : NULL;
                Py_XDECREF(k);
                Py_XDECREF(v);
                if (!t)
                    Py_CLEAR(out);
                else
                    PyList_SetItem(out, (Py_ssize_t)i, t);
            }
        } else {
            PyErr_NoMemory();
        }
        PyMem_Free(names);
        PyMem_Free(values);
        return out;
    }
    AttrSnapshot s;
    memset(&s, 0, sizeof s);
    for (int k = 0; k < 4; k++) {
        /* Each of the four offset arrays gets n + 1 entries. */
        s.offsets[k] = PyMem_Malloc((n + 1) * sizeof(size_t));
        if (!s.offsets[k]) {
            PyErr_NoMemory();
            goto done;
        }
    }
    if (snapshot_size(RAW(el), &s) < 0)
        goto done;
    /* A fill that returns all ones means the buffers were too small: they are resized and the fill
       retried, up to four fills in all. Any other non-zero result fails at once. */
    for (int attempt = 1;; attempt++) {
        size_t rc = snapshot_call(RAW(el), &s, 1);
        if (rc == 0)
            break;
        if (rc != (size_t)-1 || attempt == 4) {
            raise_lib("attribute snapshot failed");
            goto done;
        }
        if (snapshot_size(RAW(el), &s) < 0)
            goto done;
    }
    /* The list is sized by the attribute count taken before the snapshot. */
    out = PyList_New((Py_ssize_t)n);
    for (size_t i = 0; out && i < n; i++) {
        PyObject* fields[4];
        int ok = 1;
        for (int k = 0; k < 4; k++) {
            /* After the first failure the remaining fields are set to NULL, so all four can be
               released with Py_XDECREF below. */
            if (!ok)
                fields[k] = NULL;
            else if (k < 2)
                fields[k] = str_from_utf8(s.text[k] + s.offsets[k][i]);
            else
                fields[k] = snapshot_text(s.text[k], s.offsets[k][i]);
            if (!fields[k])
                ok = 0;
        }
        PyObject* t = ok ? PyTuple_Pack(4, fields[0], fields[1], fields[2], fields[3]) : NULL;
        for (int k = 0; k < 4; k++)
            Py_XDECREF(fields[k]);
        if (!t)
            Py_CLEAR(out);
        else
            PyList_SetItem(out, (Py_ssize_t)i, t);
    }
done:
    snapshot_free(&s);
    return out;
}

/* ---- Plan shapes --------------------------------------------------------- */

typedef struct PlanRowC {
    /* UTF-8 copy of the row's name, compared with value names during conversion; key is the
       original str used as the dict key. */
    char* name;
    PyObject* key;
    int kind;
    int child_index;
    /* Set when another row of the same plan has the same name; values for such rows collect in one
       list under the key. */
    int multi;
    int tag;
} PlanRowC;

/* One plan: declared attributes as parallel arrays (UTF-8 copies for matching, str keys for the
   result) and its rows in matching order. */
typedef struct PlanPlanC {
    char** attr_names;
    PyObject** attr_keys;
    /* Counts only filled entries and is raised as each one is filled, so a partly built plan frees
       just what it holds. */
    Py_ssize_t attr_count;
    PlanRowC* rows;
    Py_ssize_t row_count;
} PlanPlanC;

/* All plans of a shape. Conversion starts at plan 0, and rows refer to other plans by child_index.
   callback_type is called for leaf values of kind 4. */
typedef struct PlanShapeC {
    PlanPlanC* plans;
    Py_ssize_t plan_count;
    PyObject* callback_type;
} PlanShapeC;

/* Frees a shape at any stage of construction; the counts say how many entries hold data. */
static void plan_shape_free_c(PlanShapeC* shape)
{
    if (!shape)
        return;
    for (Py_ssize_t p = 0; shape->plans && p < shape->plan_count; p++) {
        PlanPlanC* plan = &shape->plans[p];
        for (Py_ssize_t i = 0; i < plan->attr_count; i++) {
            if (plan->attr_names)
                PyMem_Free(plan->attr_names[i]);
            if (plan->attr_keys)
                Py_XDECREF(plan->attr_keys[i]);
        }
        PyMem_Free(plan->attr_names);
        PyMem_Free(plan->attr_keys);
        for (Py_ssize_t i = 0; plan->rows && i < plan->row_count; i++) {
            PyMem_Free(plan->rows[i].name);
            Py_XDECREF(plan->rows[i].key);
        }
        PyMem_Free(plan->rows);
    }
    PyMem_Free(shape->plans);
    Py_XDECREF(shape->callback_type);
    PyMem_Free(shape);
}

static void plan_shape_capsule_destructor(PyObject* capsule)
{
    /* The capsule has no name, so GetPointer is called with NULL. */
    plan_shape_free_c(PyCapsule_GetPointer(capsule, NULL));
}

/* A heap copy of the UTF-8 form of a str; the codec's error otherwise. */
static char* utf8_copy(PyObject* s)
{
    PyObject* bytes = PyUnicode_AsEncodedString(s, "utf-8", NULL);
    if (!bytes)
        return NULL;
    char* text = PyBytes_AsString(bytes);
    /* strlen stops at an embedded NUL, so a name containing one is cut there. */
    size_t n = strlen(text);
    char* copy = PyMem_Malloc(n + 1);
    if (copy)
        memcpy(copy, text, n + 1);
    else
        PyErr_NoMemory();
    Py_DECREF(bytes);
    return copy;
}

/* Fills one plan from an (attr_names, rows) tuple. Returns 0, or -1 with an exception, leaving the
   plan partly filled for plan_shape_free_c. */
static int plan_fill(PlanPlanC* plan, PyObject* entry)
{
    PyObject *attr_arg, *rows_arg;
    if (!PyTuple_Check(entry)) {
        PyErr_SetString(PyExc_TypeError, "plan entries must be (attr_names, rows) tuples");
        return -1;
    }
    if (!PyArg_ParseTuple(entry, "OO", &attr_arg, &rows_arg))
        return -1;
    PyObject* attrs = PySequence_Fast(attr_arg, "attr_names must be a sequence");
    if (!attrs)
        return -1;
    PyObject* rows = PySequence_Fast(rows_arg, "rows must be a sequence");
    if (!rows) {
        Py_DECREF(attrs);
        return -1;
    }
    int rc = -1;
    Py_ssize_t na = seq_size(attrs), nr = seq_size(rows);
    /* Calloc of at least one element, so zero counts still give non-NULL, zeroed arrays. */
    plan->attr_names = PyMem_Calloc((size_t)(na ? na : 1), sizeof(char*));
    plan->attr_keys = PyMem_Calloc((size_t)(na ? na : 1), sizeof(PyObject*));
    plan->rows = PyMem_Calloc((size_t)(nr ? nr : 1), sizeof(PlanRowC));
    if (!plan->attr_names || !plan->attr_keys || !plan->rows) {
        PyErr_NoMemory();
        goto done;
    }
    for (Py_ssize_t i = 0; i < na; i++) {
        PyObject* name = seq_item(attrs, i);
        plan->attr_names[i] = utf8_copy(name);
        if (!plan->attr_names[i])
            goto done;
        Py_INCREF(name);
        plan->attr_keys[i] = name;
        plan->attr_count = i + 1;
    }
    for (Py_ssize_t i = 0; i < nr; i++) {
        PyObject* row = seq_item(rows, i);
        PyObject* name;
        int kind, child_index, tag;
        if (!PyTuple_Check(row)) {
            PyErr_SetString(PyExc_TypeError, "rows must be (name, kind, child_index, tag) tuples");
            goto done;
        }
        /* Rows are (name, kind, child_index, tag); a name that is not a str makes utf8_copy fail. */
        if (!PyArg_ParseTuple(row, "Oiii", &name, &kind, &child_index, &tag))
            goto done;
        PlanRowC* r = &plan->rows[i];
        r->name = utf8_copy(name);
        if (!r->name)
            goto done;
        Py_INCREF(name);
        r->key = name;
        r->kind = kind;
        r->child_index = child_index;
        r->tag = tag;
        r->multi = 0;
        plan->row_count = i + 1;
    }
    /* Quadratic scan: for rows named x, y, x, both x rows get multi and y does not. */
    for (Py_ssize_t i = 0; i < nr; i++)
        for (Py_ssize_t j = i + 1; j < nr; j++)
            if (strcmp(plan->rows[i].name, plan->rows[j].name) == 0)
                plan->rows[i].multi = plan->rows[j].multi = 1;
    rc = 0;
done:
    Py_DECREF(attrs);
    Py_DECREF(rows);
    return rc;
}

/* plan_shape_build(plans, callback_type): a capsule owning the C form of all plans, checked so
   conversion never indexes a missing plan. */
static PyObject* accel_plan_shape_build(PyObject* self, PyObject* args)
{
    (void)self;
    PyObject *plans_arg, *callback_type;
    if (!PyArg_ParseTuple(args, "OO", &plans_arg, &callback_type))
        return NULL;
    PyObject* plans = PySequence_Fast(plans_arg, "plans must be a sequence");
    if (!plans)
        return NULL;
    Py_ssize_t n = seq_size(plans);
    PlanShapeC* shape = PyMem_Calloc(1, sizeof(PlanShapeC));
    if (shape)
        shape->plans = PyMem_Calloc((size_t)(n ? n : 1), sizeof(PlanPlanC));
    if (!shape || !shape->plans) {
        PyMem_Free(shape);
        Py_DECREF(plans);
        return PyErr_NoMemory();
    }
    Py_INCREF(callback_type);
    shape->callback_type = callback_type;
    for (Py_ssize_t p = 0; p < n; p++) {
        /* plan_count already counts the plan being filled, so a failure also frees its partial
           arrays. */
        shape->plan_count = p + 1;
        if (plan_fill(&shape->plans[p], seq_item(plans, p)) < 0)
            goto fail;
    }
    shape->plan_count = n;
    /* Conversion follows child_index into `plans`, so an index that names
       no plan is refused here rather than read out of bounds later. */
    for (Py_ssize_t p = 0; p < n; p++) {
        PlanPlanC* plan = &shape->plans[p];
        for (Py_ssize_t i = 0; i < plan->row_count; i++) {
            PlanRowC* r = &plan->rows[i];
            /* Rows of kind 3, and rows of kind 7 with a non-negative child_index, name another
               plan. */
            int nested = r->kind == 3 || (r->kind == 7 && r->child_index >= 0);
            /* Example: with 2 plans, a kind 3 row with child_index 2 or -1 is refused. */
            if (nested && (r->child_index < 0 || r->child_index >= n)) {
                PyErr_Format(PyExc_ValueError, "row %R names plan %d, but there are %zd plans", r->key,
                             r->child_index, n);
                goto fail;
            }
        }
    }
    Py_DECREF(plans);
    PyObject* capsule = PyCapsule_New(shape, NULL, plan_shape_capsule_destructor);
    if (!capsule)
        plan_shape_free_c(shape);
    return capsule;
fail:
    Py_DECREF(plans);
    plan_shape_free_c(shape);
    return NULL;
}

/* ---- Plan result conversion ---------------------------------------------- */

/* Results built from events can nest without bound; conversion recurses
   once per level, so the depth is capped well below the C stack. */
#define PLAN_MAX_DEPTH 2000

/* Short name for the read-only plan value pointer passed to the accessors. */
typedef const quorvel_plan_value* PV;

/* A NULL string yields None. The string is decoded with its own length, so embedded NULs are kept
   and bad bytes replaced. */
static PyObject* plan_value_text(PV v)
{
    const char* s = Fns.plan_value_string(v);
    if (!s)
        Py_RETURN_NONE;
    return str_replace(s, Fns.plan_value_length(v));
}

static PyObject* plan_leaf(PV v, PyObject* callback_type, int tag)
{
    /* Tags 1, 2 and 3 first try a typed reading. A non-zero return from it falls through to the
       generic handling below. */
    if (tag == 1) {
        long long i;
        if (Fns.plan_value_int(v, &i) == 0)
            return PyLong_FromLongLong(i);
    } else if (tag == 2) {
        double d;
        if (Fns.plan_value_float(v, &d) == 0)
            return PyFloat_FromDouble(d);
    } else if (tag == 3) {
        int b;
        if (Fns.plan_value_bool(v, &b) == 0)
            return PyBool_FromLong(b);
    }
    /* Values of kind 4 go to callback_type as (text, position, type tag); N passes text's
       reference into the call arguments. */
    if (Fns.plan_value_kind(v) == 4) {
        PyObject* text = plan_value_text(v);
        if (!text)
            return NULL;
        PyObject* result = PyObject_CallFunction(callback_type, "(Nni)", text,
                                                 (Py_ssize_t)Fns.plan_value_position(v),
                                                 (int)Fns.plan_value_type_tag(v));
        return result;
    }
    return plan_value_text(v);
}

static PyObject* plan_collection_items(PV v, PyObject* callback_type, int tag)
{
    /* Each item is a leaf read with the row's tag; any failure discards the whole list. */
    size_t n = Fns.plan_value_count(v);
    PyObject* out = PyList_New(0);
    for (size_t i = 0; out && i < n; i++) {
        PyObject* item = plan_leaf(Fns.plan_value_at(v, i), callback_type, tag);
        if (!item || PyList_Append(out, item) < 0)
            Py_CLEAR(out);
        Py_XDECREF(item);
    }
    return out;
}

/* Stores item (a new reference, consumed) under the row's key. */
static int plan_row_emit(PyObject* children, PlanRowC* row, PyObject* item)
{
    if (!item)
        return -1;
    int rc;
    /* For a multi row, the list under the key is made on first use and later values are appended,
       so rows sharing a name share one list. */
    if (row->multi) {
        /* Borrowed reference; the dict keeps the list alive. */
        PyObject* list = PyDict_GetItemWithError(children, row->key);
        if (!list) {
            if (PyErr_Occurred()) {
                Py_DECREF(item);
                return -1;
            }
            list = PyList_New(0);
            if (!list || PyDict_SetItem(children, row->key, list) < 0) {
                Py_XDECREF(list);
                Py_DECREF(item);
                return -1;
            }
            Py_DECREF(list); /* the dict holds it */
        }
        rc = PyList_Append(list, item);
    } else {
        /* For a single row, a later value for the same key replaces an earlier one. */
        rc = PyDict_SetItem(children, row->key, item);
    }
    Py_DECREF(item);
    return rc;
}

/* A NULL name never matches. */
static int name_is(const char* name, const char* want)
{
    return name && strcmp(name, want) == 0;
}

/* Forward declaration, because nested_items and plan_convert_element call each other. */
static PyObject* plan_convert_element(PV value, PlanShapeC* shape, int plan_index, int depth);

/* The item for a nested row: one dict, or a list when several values. */
static PyObject* nested_items(PV value, size_t from, size_t to, PlanShapeC* shape, int plan_index, int depth)
{
    /* One value gives one dict, two or more a list of dicts. Callers only pass ranges holding at
       least one value. */
    if (to - from == 1)
        return plan_convert_element(Fns.plan_value_at(value, from), shape, plan_index, depth + 1);
    PyObject* out = PyList_New(0);
    for (size_t i = from; out && i < to; i++) {
        PyObject* item = plan_convert_element(Fns.plan_value_at(value, i), shape, plan_index, depth + 1);
        if (!item || PyList_Append(out, item) < 0)
            Py_CLEAR(out);
        Py_XDECREF(item);
    }
    return out;
}

/* Dict of the plan's declared attributes, each mapped to its value or None; attributes the plan
   does not declare are left out. */
static PyObject* plan_attributes(PV value, PlanPlanC* plan)
{
    PyObject* attrs = PyDict_New();
    /* A plan with no declared attributes gets an empty dict without asking the library. */
    if (!attrs || plan->attr_count == 0)
        return attrs;
    size_t acount = Fns.plan_value_attribute_count(value);
    char *names = NULL, *values = NULL;
    size_t *name_offsets = NULL, *value_offsets = NULL;
    if (acount > 0) {
        /* Query pass for the buffer size; names and values each get a buffer of that size. */
        size_t size = Fns.plan_value_attributes_snapshot(value, NULL, 0, NULL, NULL, 0, NULL);
        if (size == (size_t)-1 || acount > (size_t)PY_SSIZE_T_MAX / sizeof(size_t) - 1)
            goto nomem;
        names = PyMem_Malloc(size ? size : 1);
        values = PyMem_Malloc(size ? size : 1);
        name_offsets = PyMem_Malloc((acount + 1) * sizeof(size_t));
        value_offsets = PyMem_Malloc((acount + 1) * sizeof(size_t));
        if (!names || !values || !name_offsets || !value_offsets)
            goto nomem;
        /* Any non-zero return from the fill counts as a failure. */
        if (Fns.plan_value_attributes_snapshot(value, names, size, name_offsets, values, size, value_offsets) != 0)
            goto nomem;
    }
    size_t ei = 0;
    /* Merge walk: plan names in plan order are compared against the element's attributes in their
       order, and ei advances only on a match. Plan a, b, c against attributes a, c: a matches, b
       is compared with c and gets None, c matches. */
    for (Py_ssize_t i = 0; i < plan->attr_count; i++) {
        PyObject* v;
        if (ei < acount && strcmp(names + name_offsets[ei], plan->attr_names[i]) == 0) {
            const char* text = values + value_offsets[ei];
            v = str_replace(text, strlen(text));
            ei++;
        } else {
            Py_INCREF(Py_None);
            v = Py_None;
        }
        int rc = v ? PyDict_SetItem(attrs, plan->attr_keys[i], v) : -1;
        Py_XDECREF(v);
        if (rc < 0)
            goto fail;
    }
    PyMem_Free(names);
    PyMem_Free(values);
    PyMem_Free(name_offsets);
    PyMem_Free(value_offsets);
    return attrs;
/* nomem sets MemoryError and falls into the shared cleanup; fail is reached with an error already
   set. */
nomem:
    PyErr_NoMemory();
fail:
    PyMem_Free(names);
    PyMem_Free(values);
    PyMem_Free(name_offsets);
    PyMem_Free(value_offsets);
    Py_DECREF(attrs);
    return NULL;
}

static PyObject* absent_item(PlanRowC* row)
{
    /* Kinds 2, 5 and 7 are list-valued, so a missing value is an empty list; every other kind gets
       None. */
    if (row->kind == 2 || row->kind == 5 || row->kind == 7)
        return PyList_New(0);
    Py_INCREF(Py_None);
    return Py_None;
}

/* Converts one value by the plan at plan_index into a dict with keys attributes and children,
   recursing for nested rows. */
static PyObject* plan_convert_element(PV value, PlanShapeC* shape, int plan_index, int depth)
{
    /* depth counts nested conversions; depth 2001 raises RecursionError. */
    if (depth > PLAN_MAX_DEPTH) {
        PyErr_SetString(PyExc_RecursionError, "plan result nested too deeply");
        return NULL;
    }
    PlanPlanC* plan = &shape->plans[plan_index];
    PyObject* cb = shape->callback_type;
    size_t vcount = Fns.plan_value_count(value);
    PyObject* children = PyDict_New();
    if (!children)
        return NULL;
    /* vi is the next unconsumed value. Rows match in order, each consuming zero or more
       consecutive values, so no value is used twice. */
    size_t vi = 0;
    for (Py_ssize_t r = 0; r < plan->row_count; r++) {
        PlanRowC* row = &plan->rows[r];
        PyObject* item = NULL;
        int found = 0;
        /* Once every value is consumed, the remaining rows are absent. */
        if (vi >= vcount) {
            /* absent */
        } else if (row->multi && row->tag != 0) {
            /* Multi rows with a tag take the run of consecutive values carrying that type tag,
               whatever their names. */
            size_t end = vi;
            while (end < vcount && Fns.plan_value_type_tag(Fns.plan_value_at(value, end)) == row->tag)
                end++;
            if (end > vi) {
                found = 1;
                if (row->kind == 3) {
                    item = nested_items(value, vi, end, shape, row->child_index, depth);
                } else {
                    /* For non-nested kinds only the run's first value is converted, though the
                       whole run is consumed. */
                    PV first = Fns.plan_value_at(value, vi);
                    item = Fns.plan_value_kind(first) == 2 ? plan_collection_items(first, cb, row->tag)
                                                            : plan_leaf(first, cb, row->tag);
                }
                vi = end;
            }
        } else {
            PV cand = Fns.plan_value_at(value, vi);
            int ckind = Fns.plan_value_kind(cand);
            int match = name_is(Fns.plan_value_name(cand), row->name);
            /* Leaf kinds need a name match and a value kind other than 0 and 2. */
            if (row->kind == 1 || row->kind == 4 || row->kind == 6) {
                if (match && ckind != 0 && ckind != 2) {
                    found = 1;
                    item = plan_leaf(cand, cb, row->tag);
                    vi++;
                }
            } else if (row->kind == 3) {
                /* Nested rows take the run of consecutive kind 0 values with the row's name, each
                   converted by the child plan. */
                if (match && ckind == 0) {
                    size_t end = vi;
                    while (end < vcount) {
                        PV v = Fns.plan_value_at(value, end);
                        if (Fns.plan_value_kind(v) != 0 || !name_is(Fns.plan_value_name(v), row->name))
                            break;
                        end++;
                    }
                    found = 1;
                    item = nested_items(value, vi, end, shape, row->child_index, depth);
                    vi = end;
                }
            } else if (ckind == 2) {
                size_t cnt = Fns.plan_value_count(cand);
                if (row->kind == 7) {
                    /* Kind 7 takes the collection when it is empty or its name matches. Kind 0
                       items go through the child plan when child_index is set; all other items are
                       read as leaves. */
                    if (cnt == 0 || match) {
                        found = 1;
                        vi++;
                        item = PyList_New(0);
                        for (size_t i = 0; item && i < cnt; i++) {
                            PV it = Fns.plan_value_at(cand, i);
                            PyObject* x = (row->child_index >= 0 && Fns.plan_value_kind(it) == 0)
                                              ? plan_convert_element(it, shape, row->child_index, depth + 1)
                                              : plan_leaf(it, cb, row->tag);
                            if (!x || PyList_Append(item, x) < 0)
                                Py_CLEAR(item);
                            Py_XDECREF(x);
                        }
                    }
                } else if (row->kind == 2) {
                    /* Kind 2 takes the collection when it is empty or its first item carries the
                       row's name. */
                    if (cnt == 0 || name_is(Fns.plan_value_name(Fns.plan_value_at(cand, 0)), row->name)) {
                        found = 1;
                        vi++;
                        item = plan_collection_items(cand, cb, row->tag);
                    }
                } else {
                    /* Remaining kinds take the collection when it is empty or its first item has
                       no name. */
                    if (cnt == 0 || !Fns.plan_value_name(Fns.plan_value_at(cand, 0))) {
                        found = 1;
                        vi++;
                        item = plan_collection_items(cand, cb, row->tag);
                    }
                }
            }
        }
        if (!found)
            item = absent_item(row);
        /* plan_row_emit consumes item, and a NULL item from a failed conversion makes it return
           -1. */
        if (plan_row_emit(children, row, item) < 0) {
            Py_DECREF(children);
            return NULL;
        }
    }
    PyObject* attrs = plan_attributes(value, plan);
    if (!attrs) {
        Py_DECREF(children);
        return NULL;
    }
    /* N hands attrs and children to the result dict. */
    PyObject* out = Py_BuildValue("{sNsN}", "attributes", attrs, "children", children);
    return out;
}

/* plan_convert(result_address, shape_capsule): unlike most entry points, this raises while
   unbound. */
static PyObject* accel_plan_convert(PyObject* self, PyObject* args)
{
    (void)self;
    unsigned long long address;
    PyObject* capsule;
    if (!PyArg_ParseTuple(args, "O&O", address_arg, &address, &capsule))
        return NULL;
    if (!bound) {
        PyErr_SetString(PyExc_RuntimeError, "accelerator not bound");
        return NULL;
    }
    /* A capsule that has a name fails here with the capsule's error. */
    PlanShapeC* shape = PyCapsule_GetPointer(capsule, NULL);
    if (!shape)
        return NULL;
    /* Conversion starts at plan 0 with depth 0. */
    return plan_convert_element((PV)(uintptr_t)address, shape, 0, 0);
}

/* ---- SAX replay ---------------------------------------------------------- */

enum { SAX_KINDS = 11 };

/* Method name per record kind. */
static const char* const sax_method_names[SAX_KINDS] = {
    "start_document", "end_document", "start_element", "end_element", "characters", "comment",
    "cdata", "processing_instruction", "start_prefix_mapping", "end_prefix_mapping", "error",
};

/* Kinds whose event is dropped when the handler's method is None. */
static const char sax_skip_when_none[SAX_KINDS] = {1, 1, 0, 1, 1, 1, 1, 0, 0, 1, 0};

/* Bound methods looked up on first use, one slot per kind, for one call. */
typedef struct SaxMethods {
    /* Each entry stays NULL until sax_method fetches it for a record of that kind. */
    PyObject* method[SAX_KINDS];
} SaxMethods;

/* Bound method for kind, fetched on first need and kept for the rest of this drain. */
static PyObject* sax_method(SaxMethods* m, PyObject* handler, int kind)
{
    /* A failed lookup, such as a missing method, returns NULL with the error and stops the replay. */
    if (!m->method[kind])
        m->method[kind] = PyObject_GetAttrString(handler, sax_method_names[kind]);
    return m->method[kind];
}

/* Releases the methods fetched during one drain; unused slots are still NULL. */
static void sax_methods_clear(SaxMethods* m)
{
    for (int k = 0; k < SAX_KINDS; k++)
        Py_CLEAR(m->method[k]);
}

/* A recorded string, checked against the arena: the records come from
   another component and are not trusted to stay inside it. */
static PyObject* sax_string(const char* arena, size_t arena_len, uint32_t off, uint32_t len)
{
    /* Widened to 64 bits so off plus len cannot wrap. Example: off 10 and len 5 against a 12-byte
       arena is refused. */
    if ((uint64_t)off + (uint64_t)len > (uint64_t)arena_len) {
        PyErr_SetString(PyExc_ValueError, "SAX record points outside its string arena");
        return NULL;
    }
    /* A zero length never touches the arena, even at an offset equal to its end. */
    return str_replace(len ? arena + off : "", len);
}

/* The NUL-terminated string at *pos, never read past the arena end. */
static PyObject* sax_arena_string(const char* arena, size_t arena_len, size_t* pos)
{
    /* A position past the end is clamped, giving an empty string. */
    size_t start = *pos < arena_len ? *pos : arena_len;
    const char* end = memchr(arena + start, '\0', arena_len - start);
    /* Without a NUL, the rest of the arena is the string. */
    size_t len = end ? (size_t)(end - (arena + start)) : arena_len - start;
    *pos = start + len + 1;
    return str_replace(arena + start, len);
}

static PyObject* sax_attributes(const AccelSaxRecord* r, const char* arena, size_t arena_len)
{
    PyObject* attrs = PyDict_New();
    /* attr_count name and value pairs follow attrs_off as NUL-terminated strings, read one after
       the other. */
    size_t pos = r->attrs_off;
    for (uint32_t i = 0; attrs && i < r->attr_count; i++) {
        if (pos >= arena_len) {
            PyErr_SetString(PyExc_ValueError, "SAX record points outside its string arena");
            Py_CLEAR(attrs);
            break;
        }
        PyObject* k = sax_arena_string(arena, arena_len, &pos);
        PyObject* v = k ? sax_arena_string(arena, arena_len, &pos) : NULL;
        if (!v || PyDict_SetItem(attrs, k, v) < 0)
            Py_CLEAR(attrs);
        Py_XDECREF(k);
        Py_XDECREF(v);
    }
    return attrs;
}

static PyObject* sax_arguments(const AccelSaxRecord* r, const char* arena, size_t arena_len)
{
    PyObject *a = NULL, *b = NULL;
    /* Argument tuples by kind: none for 0 and 1, (name, attributes) for 2, (name) for 3 and 9,
       (text) for 4 to 6, (name, text) for 7 and 8, and (text, line, column) for the rest. */
    switch (r->kind) {
    case 0:
    case 1:
        return PyTuple_New(0);
    case 2:
        a = sax_string(arena, arena_len, r->name_off, r->name_len);
        b = a ? sax_attributes(r, arena, arena_len) : NULL;
        break;
    case 3:
    case 9:
        a = sax_string(arena, arena_len, r->name_off, r->name_len);
        return a ? Py_BuildValue("(N)", a) : NULL;
    case 4:
    case 5:
    case 6:
        a = sax_string(arena, arena_len, r->text_off, r->text_len);
        return a ? Py_BuildValue("(N)", a) : NULL;
    case 7:
    case 8:
        a = sax_string(arena, arena_len, r->name_off, r->name_len);
        b = a ? sax_string(arena, arena_len, r->text_off, r->text_len) : NULL;
        break;
    default: /* 10: error */
        a = sax_string(arena, arena_len, r->text_off, r->text_len);
        return a ? Py_BuildValue("(NII)", a, r->line, r->column) : NULL;
    }
    if (!b) {
        Py_XDECREF(a);
        return NULL;
    }
    return Py_BuildValue("(NN)", a, b);
}

/* sax_drain(recorder_address, handler): replays the recorded events as method calls on handler, in
   record order. */
static PyObject* accel_sax_drain(PyObject* self, PyObject* args)
{
    (void)self;
    unsigned long long address;
    PyObject* handler;
    if (!PyArg_ParseTuple(args, "O&O", address_arg, &address, &handler))
        return NULL;
    if (!bound)
        Py_RETURN_NONE;
    const quorvel_sax_recorder* recorder = (const quorvel_sax_recorder*)(uintptr_t)address;
    size_t count = 0, arena_len = 0;
    /* count is filled by the call; records and arena belong to the recorder. */
    const AccelSaxRecord* records = Fns.sax_records(recorder, &count);
    if (!records || count == 0)
        Py_RETURN_NONE;
    const char* arena = Fns.sax_arena(recorder, &arena_len);
    if (!arena)
        Py_RETURN_NONE;
    /* The handler may feed or reset the recorder, which frees what it
       recorded; the replay works on its own copy. */
    if (count > (size_t)PY_SSIZE_T_MAX / sizeof(AccelSaxRecord))
        return PyErr_NoMemory();
    /* Own copies of records and arena, freed together once the replay ends. */
    AccelSaxRecord* own_records = PyMem_Malloc(count * sizeof(AccelSaxRecord));
    char* own_arena = PyMem_Malloc(arena_len ? arena_len : 1);
    if (!own_records || !own_arena) {
        PyMem_Free(own_records);
        PyMem_Free(own_arena);
        return PyErr_NoMemory();
    }
    memcpy(own_records, records, count * sizeof(AccelSaxRecord));
    memcpy(own_arena, arena, arena_len);
    SaxMethods m;
    memset(&m, 0, sizeof m);
    int failed = 0;
    for (size_t i = 0; i < count && !failed; i++) {
        const AccelSaxRecord* r = &own_records[i];
        /* Records of an unknown kind are skipped without an error. */
        if (r->kind >= SAX_KINDS)
            continue;
        PyObject* method = sax_method(&m, handler, r->kind);
        if (!method) {
            failed = 1;
            break;
        }
        /* Only kinds marked 1 in sax_skip_when_none drop a None method; for the other kinds the
           method is called whatever it is. */
        if (method == Py_None && sax_skip_when_none[r->kind])
            continue;
        PyObject* call_args = sax_arguments(r, own_arena, arena_len);
        if (!call_args) {
            failed = 1;
            break;
        }
        /* A handler exception stops the replay and is passed on after the cleanup. */
        PyObject* result = PyObject_CallObject(method, call_args);
        Py_DECREF(call_args);
        if (!result)
            failed = 1;
        Py_XDECREF(result);
    }
    sax_methods_clear(&m);
    PyMem_Free(own_records);
    PyMem_Free(own_arena);
    if (failed)
        return NULL;
    Py_RETURN_NONE;
}

/* ---- Module -------------------------------------------------------------- */

static PyMethodDef accel_methods[] = {
    {"attribute_pairs", accel_attribute_pairs, METH_VARARGS,
     "attribute_pairs(element, ns) -> [(name, value[, prefix, uri]), ...]"},
    {"create", accel_create, METH_VARARGS, "create(address, ptr, document) -> Element"},
    {"materialize", accel_materialize, METH_VARARGS, "materialize(ptrs, document, addresses) -> list[Element]"},
    {"bind", accel_bind, METH_VARARGS, "bind(addresses_in_Fns_order, error_class) -> None"},
    {"nodeset", accel_nodeset, METH_VARARGS,
     "nodeset(document_address, context_address, expression, document) -> list | scalar | None"},
    {"nodeset_ns", accel_nodeset_ns, METH_VARARGS,
     "nodeset_ns(document_address, context_address, expression, document, bindings) -> list | scalar | None"},
    {"find_first", accel_find_first, METH_VARARGS, "find_first(address, name, document) -> Element | None"},
    {"serialize_elem", accel_serialize_elem, METH_VARARGS,
     "serialize_elem(address, indent, declaration) -> bytes | None"},
    {"parse", accel_parse, METH_VARARGS, "parse(data, recover) -> (address|None, registry|None, status)"},
    {"parse_with_encoding", accel_parse_with_encoding, METH_VARARGS,
     "parse_with_encoding(data, recover) -> (address|None, registry|None, status)"},
    {"parse_inplace", accel_parse_inplace, METH_VARARGS,
     "parse_inplace(address, length, recover, flags) -> (address|None, registry|None, status)"},
    {"parse_file", accel_parse_file, METH_VARARGS,
     "parse_file(path_bytes) -> (address|None, registry|None, status)"},
    {"close_document", accel_close_document, METH_VARARGS, "close_document(address) -> None"},
    {"document_root", accel_document_root, METH_VARARGS, "document_root(address, document) -> Element | None"},
    {"compiled_eval", accel_compiled_eval, METH_VARARGS,
     "compiled_eval(compiled_address, document_address, context_address, document, bindings, vars_flat) -> "
     "list | scalar | None"},
    {"iterparse_next", accel_iterparse_next, METH_VARARGS,
     "iterparse_next(iterator_address, sentinel) -> Element | None"},
    {"find_path", accel_find_path, METH_VARARGS, "find_path(address, steps, document) -> Element | None"},
    {"subtree_iter", accel_subtree_iter, METH_VARARGS,
     "subtree_iter(element, include_self, ns, local) -> SubtreeIterator"},
    {"children", accel_children, METH_O, "children(element) -> list[Element]"},
    {"serialize_doc", accel_serialize_doc, METH_VARARGS, "serialize_doc(document_address) -> bytes | None"},
    {"new_registry", accel_new_registry, METH_NOARGS,
     "new_registry() -> capsule tracking live elements of a document"},
    {"invalidate", accel_invalidate, METH_O, "invalidate(capsule) -> poison all tracked elements (document closed)"},
    {"plan_shape_build", accel_plan_shape_build, METH_VARARGS, "plan_shape_build(plans, callback_type) -> capsule"},
    {"plan_convert", accel_plan_convert, METH_VARARGS, "plan_convert(result_address, shape_capsule) -> dict"},
    {"serialize_doc_opts", accel_serialize_doc_opts, METH_VARARGS,
     "serialize_doc_opts(address, indent, declaration, encoding|None) -> bytes | None"},
    {"serialize_elem_opts", accel_serialize_elem_opts, METH_VARARGS,
     "serialize_elem_opts(address, indent, declaration, encoding|None) -> bytes | None"},
    {"nodeset_vars", accel_nodeset_vars, METH_VARARGS,
     "nodeset_vars(document_address, context_address, expression, document, vars_flat) -> list | scalar | None"},
    {"sax_drain", accel_sax_drain, METH_VARARGS, "sax_drain(recorder_address, handler) -> None"},
    {"xquery_eval", accel_xquery_eval, METH_VARARGS,
     "xquery_eval(query_address, document_address, context_address, document) -> list | scalar | None"},
    {NULL, NULL, 0, NULL},
};

/* Size -1: all module state lives in static globals shared by the process. */
static struct PyModuleDef accel_module = {
    PyModuleDef_HEAD_INIT,
    "quorvel._quorvelaccel",
    "C-accelerated Element allocation and accessors for quorvel.",
    -1,
    accel_methods,
    NULL,
    NULL,
    NULL,
    NULL,
};

/* Makes the type on the first import (the types live for the process) and
   adds it to module; 0, or -1 with an exception. */
static int add_type(PyObject* module, const char* name, PyObject** type, PyType_Spec* spec)
{
    /* Each type is made once and reused by later imports; the static pointer keeps one reference
       for the process. */
    if (!*type) {
        *type = PyType_FromSpec(spec);
        if (!*type)
            return -1;
    }
    /* PyModule_AddObject steals a reference only on success, so an extra one is given to it and
       taken back on failure. */
    Py_INCREF(*type);
    if (PyModule_AddObject(module, name, *type) < 0) {
        Py_DECREF(*type);
        return -1;
    }
    return 0;
}

/* Module init: builds ReadOnlyDict, Element and SubtreeIterator once, then adds the latter two to
   the module. */
PyMODINIT_FUNC PyInit__quorvelaccel(void)
{
    /* 3 is the stable ABI version, the value PyModule_Create passes under the limited API. */
    PyObject* module = PyModule_Create2(&accel_module, 3);
    if (!module)
        return NULL;
    PyObject* bases = NULL;
    /* ReadOnlyDict is made with dict as its base. It is not added to the module and is reached
       only through attrib. */
    if (!ReadOnlyDictType) {
        bases = PyTuple_Pack(1, (PyObject*)&PyDict_Type);
        if (!bases)
            goto fail;
        ReadOnlyDictType = PyType_FromSpecWithBases(&rodict_spec, bases);
        Py_CLEAR(bases);
        if (!ReadOnlyDictType)
            goto fail;
    }
    if (add_type(module, "Element", &ElementType, &element_spec) < 0 ||
        add_type(module, "SubtreeIterator", &CursorType, &cursor_spec) < 0)
        goto fail;
    return module;
fail:
    Py_DECREF(module);
    return NULL;
}
