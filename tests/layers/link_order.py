#!/usr/bin/env python3
"""The libraries of src/ link in the order of src/Layers.txt: no library needs a symbol that only a
library of its own line or of a line above defines.

usage: link_order.py NM LAYERS_TXT folder=library.a ...

Every symbol a library leaves undefined is looked for in the library itself and in the libraries
of the lines below it; when none of them defines it but a library beside or above does, the use
is named with the object that makes it. Symbols of no program library (Qt, the C++ library) pass.
"""
import subprocess
import sys


def read_layers(path):
    line_of = {}
    n = 0
    with open(path) as f:
        for text in f:
            if not text.strip() or text.lstrip().startswith('#'):
                continue
            for folder in text.split():
                line_of[folder] = n
            n += 1
    return line_of


def symbol_tables(nm, libraries):
    """folder -> (defined symbols, [(object, undefined symbol)]), read in one run of nm."""
    folder_of = {path: folder for folder, path in libraries.items()}
    tables = {folder: (set(), []) for folder in libraries}
    out = subprocess.run([nm, '-A', '-P', *libraries.values()], check=True, capture_output=True,
                         text=True).stdout
    for line in out.splitlines():
        where, sep, rest = line.partition(': ')
        fields = rest.split()
        if not sep or len(fields) < 2:
            continue
        library, _, member = where.partition('[')
        if library not in folder_of:
            continue
        defined, undefined = tables[folder_of[library]]
        kind = fields[1]
        if kind in ('U', 'w', 'v'):
            undefined.append((member.rstrip(']') or library, fields[0]))
        elif kind.isupper() or kind in ('u', 'i'):  # a local symbol serves its own object only
            defined.add(fields[0])
    return tables


def demangled(names):
    if not names:
        return {}
    out = subprocess.run(['c++filt'], input='\n'.join(names), check=True, capture_output=True,
                         text=True).stdout.splitlines()
    return dict(zip(names, out))


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    nm, layers_txt, pairs = argv[0], argv[1], argv[2:]
    line_of = read_layers(layers_txt)
    libraries = {}
    for pair in pairs:
        folder, _, path = pair.partition('=')
        if folder not in line_of:
            print(f'{folder} is not in {layers_txt}')
            return 1
        libraries[folder] = path

    tables = symbol_tables(nm, libraries)
    defined = {f: t[0] for f, t in tables.items()}
    uses = []  # (folder, object, symbol, folders that define it)
    for folder in sorted(libraries, key=lambda f: (line_of[f], f)):
        own = line_of[folder]
        below = set().union(*(defined[f] for f in libraries if line_of[f] < own or f == folder))
        for obj, sym in tables[folder][1]:
            if sym in below:
                continue
            owners = sorted(f for f in libraries if sym in defined[f])
            if owners:
                uses.append((folder, obj, sym, owners))

    if not uses:
        print(f'{len(libraries)} libraries link in the order of {layers_txt}')
        return 0
    names = demangled(sorted({u[2] for u in uses}))
    for folder, obj, sym, owners in uses:
        where = ', '.join(f'{o} ({"beside" if line_of[o] == line_of[folder] else "above"})'
                          for o in owners)
        print(f'{folder}: {obj} needs {names.get(sym, sym)}, defined in {where}')
    print(f'{len(uses)} uses against the order of {layers_txt}')
    return 1


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
