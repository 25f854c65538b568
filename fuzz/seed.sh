#!/bin/sh
# Builds the seed corpora of the fuzz targets in <build dir>/fuzz/corpus/<target>/ from the test
# fixtures and, when it is there, the folder of real PADS exports beside the project
# (../shared/samples, or $KORVANE_SAMPLES). Nothing is written into the source tree.
#   fuzz/seed.sh <build dir>
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${1:?usage: fuzz/seed.sh <build dir>}
fixtures=$root/tests/fixtures
samples=${KORVANE_SAMPLES:-$root/../shared/samples}
if [ -d "$samples" ]; then
    samples=$(cd "$samples" && pwd)
else
    echo "no samples folder: seeding from the fixtures only" >&2
    samples=
fi
corpus=$build/fuzz/corpus

# seed <target> <files>...: copies each existing file into the target's corpus.
seed() {
    target=$1
    shift
    mkdir -p "$corpus/$target"
    for f in "$@"; do
        [ -f "$f" ] || continue
        case $f in
        "$fixtures"/*) name=fixture_$(printf '%s' "${f#"$fixtures"/}" | tr / _) ;;
        *) name=sample_$(basename "$f") ;;
        esac
        cp "$f" "$corpus/$target/$name"
    done
}

# text <target> <name> <text>: one seed written from a text (\r and \n as printf reads them).
text() {
    mkdir -p "$corpus/$1"
    printf '%b' "$3" > "$corpus/$1/$2"
}

# lines <target> <name> <line end> <line>...: one seed of the lines, each with the line end.
lines() {
    mkdir -p "$corpus/$1"
    file=$corpus/$1/$2
    end=$3
    shift 3
    : > "$file"
    for l in "$@"; do printf '%s%b' "$l" "$end" >> "$file"; done
}

# blocks <target> <files>...: every block of lines between empty lines of the files, one seed
# each (the items of a library file, each header line first).
blocks() {
    target=$1
    shift
    mkdir -p "$corpus/$target"
    for f in "$@"; do
        [ -f "$f" ] || continue
        base=$(basename "$f")
        tr -d '\r' < "$f" | awk -v dir="$corpus/$target" -v base="$base" \
            'BEGIN { RS = ""; n = 0 } { n++; print > (dir "/" base "-" n); close(dir "/" base "-" n) }'
    done
}

find_in() { # find_in <folder> <pattern>...: files of the folder (any depth) matching a pattern
    dir=$1
    shift
    [ -n "$dir" ] && [ -d "$dir" ] || return 0
    for p in "$@"; do find "$dir" -type f -name "$p"; done | sort
}

seed parttype_library $(find_in "$fixtures" '*.p') $(find_in "$samples" '*.p')
seed pcb_decal_library $(find_in "$fixtures" '*.d' 'decals*.asc') $(find_in "$samples" '*.d')
seed cae_decal_library $(find_in "$fixtures" '*.c') $(find_in "$samples" '*.c')
blocks decal_drawing $(find_in "$fixtures" '*.c' '*.d') $(find_in "$samples" '*.c' '*.d')
seed pads_library_file $(find_in "$fixtures/pads" '*.p' '*.d' '*.c' '*.l') $(find_in "$samples" '*.p' '*.d' '*.c')
seed logic_design $(find_in "$fixtures/pads" 'logic*.txt') $(find_in "$samples" 'logic*.txt')
seed logic_eco $(find_in "$fixtures" '*.eco')
seed layout_board $(find_in "$fixtures/pads" 'layout*.asc') $(find_in "$samples" '*.asc')
seed layout_import $(find_in "$fixtures/pads" 'layout*.asc') $(find_in "$samples" '*.asc')
seed pads_ini $(find_in "$fixtures" '*.ini')
lines pads_ini layout.ini '\r\n' '[Library_List]' 'Lib1="common" "C:\Libs\" YYY' 'SYN1=x' \
    'Lib2=local "D:/pads/lib/" NNN' '[macros]' 'VBScript1=C:\k\KorvaneLogic.bas|1' '' 'ScriptCount=2' \
    '[General]' 'Units=2'
lines session_file running.ini '\n' '[Logic]' 'Running=True' 'Version=9.5' 'Document=/tmp/a.txt' 'Modified=1' \
    'Visible=True' 'Selected=U1' 'Selected=R2' 'ActiveSheet=Sheet 1' 'View=0 0 100 100' 'EditorItem=74HC00' \
    '[Layout]' 'Running=False' 'ProgramFolder=/opt/pads' 'IniFolder=/opt/pads/ini' 'FileFolder=/tmp' 'Demo=True' \
    'Busy=0' '[Windows]' 'Title=Untitled - Notepad' 'Title=PADS Router'
text session_file empty.ini ''
seed workbook_file $(find_in "$fixtures" '*.xlsx')
text abs_value a 4k7
text abs_value b 100nF
text abs_value c 0R1
text abs_value d '1,5e-3 H'
text abs_value e -2.2uF
text abs_value f 10M
text abs_value g 'NC'

seed design_logic_parts $(find_in "$fixtures" 'logic*.txt' 'design-logic.txt' '*.sch') $(find_in "$samples" 'logic*.txt')
seed design_layout_parts $(find_in "$fixtures" 'layout*.asc' 'design-layout.asc' 'board*.asc') $(find_in "$samples" '*.asc')
seed layout_part_attrs $(find_in "$fixtures" 'layout*.asc' 'design-layout.asc' 'board*.asc') $(find_in "$samples" '*.asc')
seed library_time_stamps $(find_in "$fixtures" '*.p' '*.d' '*.c' '*.pt9' '*.pd9' '*.ld9' '*.ln9') \
    $(find_in "$samples" '*.p' '*.d' '*.c')
seed broker_answer $(find_in "$fixtures/aton/answers" '*.xml')
seed aton_library $(find_in "$fixtures/aton/library" '*.xml')
seed map_file $(find_in "$fixtures/dxmigration" '*tbl.txt' '*map*.txt' 'bad-third-line.txt')
lines report_template bom.txt '\n' 'usetemplate=True' 'AutoFormat=True' 'InsertRows=True' 'StartRow=2' 'HeaderRow=6' \
    'FieldInsertionRow=3' 'ColTitlesInsertionRow=7' 'PartInsertionRow=8' 'DateInsCell=2:1' 'RevInsCell=3:1' \
    'ProjNmInsCell=1:1' 'VarNmInsCell=4:1' 'VarRevInsCell=5:1' 'AddlRows=9'
lines report_template new-workbook.txt '\n' 'usetemplate=False' 'HeaderRow=1' 'PartInsertionRow=2'
text report_template none.txt ''

# workbook_part: the first byte chooses the part (the order of kParts in FuzzWorkbookPart.cpp).
mkdir -p "$corpus/workbook_part"
python3 - "$corpus/workbook_part" $(find_in "$fixtures" '*.xlsx') <<'PY'
import sys, zipfile, os
parts = ["xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/styles.xml", "xl/workbook.xml",
         "docProps/core.xml", "xl/_rels/workbook.xml.rels", "[Content_Types].xml", "xl/worksheets/sheet2.xml"]
out = sys.argv[1]
for path in sys.argv[2:]:
    with zipfile.ZipFile(path) as z:
        names = set(z.namelist())
        for i, part in enumerate(parts):
            if part in names:
                name = "%s-%d" % (os.path.basename(path), i)
                with open(os.path.join(out, name), "wb") as f:
                    f.write(bytes([i]) + z.read(part))
PY

# conversion_sheet: every worksheet part of the fixture workbooks.
mkdir -p "$corpus/conversion_sheet"
python3 - "$corpus/conversion_sheet" $(find_in "$fixtures" '*.xlsx') <<'PY'
import sys, zipfile, os
out = sys.argv[1]
for path in sys.argv[2:]:
    with zipfile.ZipFile(path) as z:
        for part in z.namelist():
            if part.startswith("xl/worksheets/sheet") and part.endswith(".xml"):
                name = "%s-%s" % (os.path.basename(path), os.path.basename(part))
                with open(os.path.join(out, name), "wb") as f:
                    f.write(z.read(part))
PY

for d in "$corpus"/*; do echo "$(basename "$d"): $(ls "$d" | wc -l) seeds"; done
