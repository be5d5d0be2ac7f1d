"""The type stubs of the package (sig.pyi, rec.pyi, printed from the export tables) and
its py.typed marker: each export of orv.sig and orv.rec is declared, with as many named
arguments as it takes, the caller code last, and a docstring; the stubs declare no export
the modules lack, and every name of the modules' __all__ is in them."""
import ast
import pathlib

import pytest

import orv
from orv import rec, sig

PACKAGE = pathlib.Path(orv.__file__).parent


def stub_functions(module):
    tree = ast.parse((PACKAGE / f"{module}.pyi").read_text(encoding="utf-8"))
    return tree, {n.name: n for n in tree.body if isinstance(n, ast.FunctionDef)}


def stub_names(tree):
    names = set()
    for n in tree.body:
        if isinstance(n, (ast.FunctionDef, ast.ClassDef)):
            names.add(n.name)
        elif isinstance(n, ast.AnnAssign):
            names.add(n.target.id)
        elif isinstance(n, ast.Assign):
            names.update(t.id for t in n.targets)
    return names


def test_marker_is_shipped():
    assert (PACKAGE / "py.typed").is_file()


@pytest.mark.parametrize("module, arity", [
    (sig, lambda name: getattr(sig, name).nin),
    (rec, lambda name: 2),
], ids=["sig", "rec"])
def test_every_export_is_declared_with_named_arguments(module, arity):
    short = module.__name__.rsplit(".", 1)[-1]
    tree, functions = stub_functions(short)
    for name in module.EXPORTS:
        assert name in functions, f"{short}.pyi declares no {name}"
        f = functions[name]
        # A ufunc's inputs are positional only; out= and the rest are keywords after them.
        args = [a.arg for a in (f.args.posonlyargs or f.args.args)]
        assert len(args) == arity(name), f"{name} in {short}.pyi: {args}"
        assert args[-1] == "code" and len(set(args)) == len(args), f"{name}: {args}"
        doc = ast.get_docstring(f)
        assert doc and all(a in doc for a in args), f"{name} in {short}.pyi: {doc!r}"
    declared = {n for n in functions if n.isupper()}
    assert declared == set(module.EXPORTS), f"{short}.pyi declares {declared - set(module.EXPORTS)}"
    missing = set(module.__all__) - stub_names(tree)
    assert not missing, f"{short}.pyi lacks {sorted(missing)}"
