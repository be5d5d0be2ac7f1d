// orv._rec: the ORVREC32 recovery exports over arrays, and the parameter files as the
// parameter tool handles them.
//
// The exports are the library's own (recover.cpp, compiled into this module with the
// build's settings): each element is one call, which opens the export's parameter file,
// reads and decodes it, closes it and returns the line asked for; nothing is cached.
// Writing and inspecting a file go through the parameter-file writer that the tool uses
// (recover/authoring): the same bytes, the same atomic replacement, the same diagnostics.
#include "numpy_api.h"

#include <cstdint>
#include <string>
#include <vector>

#include "decode.h"
#include "loop_environment.h"
#include "orv/caller_code.h"
#include "orv_build_info.h"
#include "orvrec32.h"
#include "orvrec32_settings.h"
#include "param_file.h"
#include "param_files.h"
#include "text_stream.h"
#include "ufunc_factory.h"
#include "ufunc_loop.h"
#include "docstring.h"
#include "exports.h"

namespace {

using Recover = std::int32_t (*)(std::int32_t, float);
constexpr Recover kRecover[] = {&RECOVER21, &RECOVER22, &RECOVER23, &RECOVER24};

bool valid_index(int index) {
  if (index >= 0 && index < 4) return true;
  PyErr_SetString(PyExc_ValueError, "export index must be 0 to 3 (RECOVER21 to RECOVER24)");
  return false;
}

// Row I of the recovery table as the ufunc machinery sees it: each element is one call of
// the library's export, which opens, reads and closes its file; nothing is cached, and the
// code is never checked ahead of the call (a refused call still reads its file).
template <std::size_t I>
struct RecRow {
  static constexpr std::string_view kName = orv::rec::kExports[I].name;
  static constexpr std::string_view kSlots = orv::rec::kExports[I].args;
  using Result = std::int32_t;
  static constexpr bool kGateOnce = false;
  static constexpr bool kSlowCalls = true;
  static constexpr Result kRefusal = 0;
  static constexpr float kCode = 0;
  static bool code_ok(float) { return false; }
  // The row's names of the arguments (string literals, so their views end in a NUL).
  static const char* arg_name(std::size_t j) { return orv::rec::kExports[I].arg_name(j).data(); }
  static const std::string& signature() {
    static const std::string text = std::string(kName) + "(" + arg_name(0) + ", " + arg_name(1) +
                                    ") -> int32";
    return text;
  }
  static Result call(std::int32_t line, float code) { return kRecover[I - 1](line, code); }
  static int run(char* const* args, npy_intp n, const npy_intp* steps, unsigned wide) {
    return orv::python::UfuncLoop<RecRow>::run(args, n, steps, wide);
  }
};

std::string g_docs[std::size(orv::rec::kExports)];

template <std::size_t I>
bool add_row(PyObject* ufuncs) {
  if constexpr (!orv::rec::kExports[I].has_code()) {
    return true;  // WEP
  } else {
    static_assert(orv::rec::kExports[I].args == "ic");
    const std::string name(orv::rec::kExports[I].name);
    g_docs[I] = orv::python::ufunc_doc(
        orv::rec::kExports[I], "ORVREC32", RecRow<I>::signature(),
        "Each element is one call, which opens, reads and closes the file. The line takes "
        "int32 (or int64 within the 32-bit range), the code float32 (or float64, rounded to "
        "single as a host rounds what it passes).");
    PyObject* f = orv::python::UfuncFactory<RecRow<I>>::make(orv::rec::kExports[I].name.data(),
                                                             g_docs[I].c_str());
    if (f == nullptr) return false;
    const int failed = PyDict_SetItemString(ufuncs, name.c_str(), f);
    Py_DECREF(f);
    return failed == 0;
  }
}

// build(index, results) -> bytes of the file, or ValueError naming the line that cannot
// be written.
PyObject* build(PyObject*, PyObject* args) {
  int index;
  PyObject* seq;
  if (!PyArg_ParseTuple(args, "iO", &index, &seq) || !valid_index(index)) return nullptr;
  orv::authoring::Results results{};
  if (!PySequence_Check(seq) || PySequence_Size(seq) != orv::rec::kLineCount) {
    PyErr_SetString(PyExc_ValueError, "give eight results, one for each line");
    return nullptr;
  }
  for (int n = 0; n < orv::rec::kLineCount; ++n) {
    PyObject* item = PySequence_GetItem(seq, n);
    if (item == nullptr) return nullptr;
    const long v = PyLong_AsLong(item);
    Py_DECREF(item);
    if (v == -1 && PyErr_Occurred()) return nullptr;
    results[static_cast<std::size_t>(n)] =
        static_cast<std::int32_t>(v);  // range checked by the caller
  }
  std::string bytes, error;
  if (!orv::authoring::build_file(results, orv::authoring::build_scramble(index), bytes, error)) {
    PyErr_Format(PyExc_ValueError, "%s, %s; nothing was written",
                 orv::authoring::export_name(index).c_str(), error.c_str());
    return nullptr;
  }
  return PyBytes_FromStringAndSize(bytes.data(), static_cast<Py_ssize_t>(bytes.size()));
}

// What follows the error of a refused replacement: whether anything was written, and what
// to do instead, in this module's arguments.
std::string refusal_advice(orv::authoring::Replaced outcome) {
  using orv::authoring::Replaced;
  switch (outcome) {
    case Replaced::kReadOnly: return "; it is unchanged (force=True replaces it)";
    case Replaced::kFolderNotWritable:
      return ", so no file can be replaced there, force or not; nothing was written (name a "
             "folder you may write with dir=, or get the right to write this one)";
    case Replaced::kNotOwner:
      return ", force or not; nothing was written (ask its owner to replace or remove it, or "
             "name another folder with dir=)";
    case Replaced::kUntrustedLink:
      return "; nothing was written (remove the link, or replace it with one of your own, or "
             "name another folder with dir=)";
    case Replaced::kYes:
    case Replaced::kFailed: break;
  }
  return "";
}

// replace(path, data, force) -> None: the tool's atomic replacement. A read-only file
// without FORCE, a folder not writable by the user, another user's file in a sticky folder
// and a link that is not followed raise PermissionError; any other failure OSError; each
// with the tool's text and this module's advice.
PyObject* replace(PyObject*, PyObject* args) {
  const char* path;
  Py_buffer data;
  int force;
  if (!PyArg_ParseTuple(args, "sy*p", &path, &data, &force)) return nullptr;
  const std::string bytes(static_cast<const char*>(data.buf), static_cast<std::size_t>(data.len));
  PyBuffer_Release(&data);
  std::string error;
  orv::authoring::Replaced outcome;
  Py_BEGIN_ALLOW_THREADS
  outcome = orv::authoring::replace_file(path, bytes, force != 0, error);
  Py_END_ALLOW_THREADS
  if (outcome == orv::authoring::Replaced::kYes) Py_RETURN_NONE;
  if (outcome != orv::authoring::Replaced::kFailed) {
    const std::string message = error + refusal_advice(outcome);
    PyErr_SetString(PyExc_PermissionError, message.c_str());
    return nullptr;
  }
  PyErr_SetString(PyExc_OSError, error.c_str());
  return nullptr;
}

PyObject* string_list(const std::vector<std::string>& items) {
  PyObject* list = PyList_New(static_cast<Py_ssize_t>(items.size()));
  if (list == nullptr) return nullptr;
  for (std::size_t i = 0; i < items.size(); ++i) {
    PyObject* s =
        PyUnicode_DecodeUTF8(items[i].data(), static_cast<Py_ssize_t>(items[i].size()), "replace");
    if (s == nullptr) {
      Py_DECREF(list);
      return nullptr;
    }
    PyList_SET_ITEM(list, static_cast<Py_ssize_t>(i), s);
  }
  return list;
}

// inspect(index, path) -> (opened, [(result, problems, notes)] * 8, file_notes): the file
// opened and read exactly as the library does it, and what orvparam show says of each line.
PyObject* inspect(PyObject*, PyObject* args) {
  int index;
  const char* path;
  if (!PyArg_ParseTuple(args, "is", &index, &path) || !valid_index(index)) return nullptr;
  bool opened;
  orv::authoring::Inspection report;
  Py_BEGIN_ALLOW_THREADS
  {
    orv::rec::ParamFile file(path);
    opened = file.is_open();
    orv::rec::TextStream stream(opened ? &orv::rec::ParamFile::read : nullptr, &file);
    report = orv::authoring::inspect(stream, orv::authoring::build_scramble(index));
  }
  Py_END_ALLOW_THREADS
  PyObject* lines = PyList_New(orv::rec::kLineCount);
  if (lines == nullptr) return nullptr;
  for (int n = 0; n < orv::rec::kLineCount; ++n) {
    const orv::authoring::LineReport& line = report.lines[static_cast<std::size_t>(n)];
    PyObject* item =
        Py_BuildValue("(iNN)", line.result, string_list(line.problems), string_list(line.notes));
    if (item == nullptr) {
      Py_DECREF(lines);
      return nullptr;
    }
    PyList_SET_ITEM(lines, n, item);
  }
  return Py_BuildValue("(ONN)", opened ? Py_True : Py_False, lines, string_list(report.file_notes));
}

// TEXT as UTF-8 bytes, with the bytes of a file name that are not UTF-8 as they were
// (surrogateescape, as os.fsdecode leaves them); false with an exception set.
bool utf8_of(PyObject* text, std::string& out) {
  PyObject* bytes = PyUnicode_AsEncodedString(text, "utf-8", "surrogateescape");
  if (bytes == nullptr) return false;
  out.assign(PyBytes_AS_STRING(bytes), static_cast<std::size_t>(PyBytes_GET_SIZE(bytes)));
  Py_DECREF(bytes);
  return true;
}

// The strings of the sequence SEQ into OUT; false with an exception set.
bool strings_of(PyObject* seq, std::vector<std::string>& out) {
  PyObject* fast = PySequence_Fast(seq, "expected a sequence of str");
  if (fast == nullptr) return false;
  bool ok = true;
  for (Py_ssize_t i = 0; ok && i < PySequence_Fast_GET_SIZE(fast); ++i) {
    std::string item;
    ok = utf8_of(PySequence_Fast_GET_ITEM(fast, i), item);
    if (ok) out.push_back(std::move(item));
  }
  Py_DECREF(fast);
  return ok;
}

// show_text(export, path, error, lines, notes) -> str: what orvparam show prints for a
// report, from the fields of an orv.rec.Report (LINES eight objects with .result,
// .problems and .notes), without the last line end.
PyObject* show_text(PyObject*, PyObject* args) {
  PyObject *name_text, *path_text, *error_text, *lines, *notes;
  if (!PyArg_ParseTuple(args, "UUUOO", &name_text, &path_text, &error_text, &lines, &notes)) {
    return nullptr;
  }
  std::string name, path, error;
  orv::authoring::Inspection report;
  if (!utf8_of(name_text, name) || !utf8_of(path_text, path) || !utf8_of(error_text, error) ||
      !strings_of(notes, report.file_notes)) {
    return nullptr;
  }
  if (PySequence_Size(lines) != orv::rec::kLineCount) {
    if (!PyErr_Occurred()) PyErr_SetString(PyExc_ValueError, "a report has eight lines");
    return nullptr;
  }
  for (int n = 0; n < orv::rec::kLineCount; ++n) {
    orv::authoring::LineReport& out = report.lines[static_cast<std::size_t>(n)];
    PyObject* line = PySequence_GetItem(lines, n);
    if (line == nullptr) return nullptr;
    PyObject* result = PyObject_GetAttrString(line, "result");
    PyObject* problems = PyObject_GetAttrString(line, "problems");
    PyObject* line_notes = PyObject_GetAttrString(line, "notes");
    bool ok = result != nullptr && problems != nullptr && line_notes != nullptr;
    if (ok) {
      out.result = static_cast<std::int32_t>(PyLong_AsLong(result));
      ok = !PyErr_Occurred() && strings_of(problems, out.problems) &&
           strings_of(line_notes, out.notes);
    }
    Py_XDECREF(result);
    Py_XDECREF(problems);
    Py_XDECREF(line_notes);
    Py_DECREF(line);
    if (!ok) return nullptr;
  }
  std::string text = orv::authoring::show_text(name, path, error, report);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogateescape");
}

// A path's problem as (fault, text, errno), the fault "" when there is none, else
// "no_folder", "no_file", "wrong_type" or "other": the tool's texts, the kind for the
// advice, and for "other" the system's error (0 if none), from which orv.rec chooses the
// exception (PermissionError for EACCES).
PyObject* path_problem(const orv::authoring::PathProblem& problem) {
  const char* fault = "";
  switch (problem.fault) {
    case orv::authoring::PathFault::kNone: break;
    case orv::authoring::PathFault::kNoFolder: fault = "no_folder"; break;
    case orv::authoring::PathFault::kNoFile: fault = "no_file"; break;
    case orv::authoring::PathFault::kWrongType: fault = "wrong_type"; break;
    case orv::authoring::PathFault::kOther: fault = "other"; break;
  }
  return Py_BuildValue("(ssi)", fault, problem.text.c_str(), problem.error_number);
}

// check_folder(dir) -> (fault, text, errno): whether a file can be written in the folder DIR.
PyObject* check_folder(PyObject*, PyObject* args) {
  const char* dir;
  if (!PyArg_ParseTuple(args, "s", &dir)) return nullptr;
  return path_problem(orv::authoring::check_folder(dir));
}

// why_not_open(path, folder) -> (fault, text, errno): why the library's open of PATH failed;
// FOLDER is the one PATH was made from, or "".
PyObject* why_not_open(PyObject*, PyObject* args) {
  const char* path;
  const char* folder;
  if (!PyArg_ParseTuple(args, "ss", &path, &folder)) return nullptr;
  return path_problem(orv::authoring::why_not_open(path, folder));
}

PyObject* param_path(PyObject*, PyObject* args) {
  int index;
  const char* dir;
  if (!PyArg_ParseTuple(args, "is", &index, &dir) || !valid_index(index)) return nullptr;
  const std::string path = orv::authoring::param_path(dir, index);
  return PyUnicode_DecodeFSDefaultAndSize(path.data(), static_cast<Py_ssize_t>(path.size()));
}

PyObject* export_index(PyObject*, PyObject* arg) {
  Py_ssize_t size;
  const char* name = PyUnicode_AsUTF8AndSize(arg, &size);
  if (name == nullptr) return nullptr;
  const std::optional<int> index =
      orv::authoring::export_index(std::string_view(name, static_cast<std::size_t>(size)));
  if (!index) Py_RETURN_NONE;
  return PyLong_FromLong(*index);
}

PyObject* accepts(PyObject*, PyObject* arg) {
  const double value = PyFloat_AsDouble(arg);
  if (value == -1.0 && PyErr_Occurred()) return nullptr;
  return PyBool_FromLong(orv::code_matches(orv::python::to_single(value), orv::rec::kCallerCode));
}

PyMethodDef kMethods[] = {
    {"build", build, METH_VARARGS, "build(index, results) -> bytes"},
    {"replace", replace, METH_VARARGS, "replace(path, data, force)"},
    {"inspect", inspect, METH_VARARGS, "inspect(index, path)"},
    {"show_text", show_text, METH_VARARGS, "show_text(export, path, error, lines, notes) -> str"},
    {"check_folder", check_folder, METH_VARARGS, "check_folder(dir) -> (fault, text, errno)"},
    {"why_not_open", why_not_open, METH_VARARGS,
     "why_not_open(path, folder) -> (fault, text, errno)"},
    {"param_path", param_path, METH_VARARGS, "param_path(index, dir) -> str"},
    {"export_index", export_index, METH_O, "export_index(name) -> 0..3 or None"},
    {"accepts", accepts, METH_O,
     "accepts(code) -> bool: is CODE, rounded to single precision, this build's ORVREC32 "
     "caller code? (The code itself is not shown.)"},
    {nullptr, nullptr, 0, nullptr}};

PyModuleDef kModule = {PyModuleDef_HEAD_INIT,
                       "orv._rec",
                       "ORVREC32 recovery exports and parameter files.",
                       -1,
                       kMethods,
                       nullptr,
                       nullptr,
                       nullptr,
                       nullptr};

}  // namespace

PyMODINIT_FUNC PyInit__rec() {
  import_array();
  import_umath();
  PyObject* m = PyModule_Create(&kModule);
  if (m == nullptr) return nullptr;
  PyObject* ufuncs = PyDict_New();
  const bool ok = ufuncs != nullptr && [&]<std::size_t... I>(std::index_sequence<I...>) {
    return (add_row<I>(ufuncs) && ...);
  }(std::make_index_sequence<std::size(orv::rec::kExports)>{});
  if (!ok || PyModule_AddObject(m, "ufuncs", ufuncs) < 0) {
    Py_XDECREF(ufuncs);
    Py_DECREF(m);
    return nullptr;
  }
  if (PyModule_AddStringConstant(m, "param_dir", orv::rec::kParamDir) < 0 ||
      PyModule_AddIntConstant(m, "line_count", orv::rec::kLineCount) < 0 ||
      PyModule_AddStringConstant(m, "version", ORV_VERSION) < 0 ||
      PyModule_AddStringConstant(m, "commit", ORV_BUILD_COMMIT) < 0) {
    Py_DECREF(m);
    return nullptr;
  }
  return m;
}
