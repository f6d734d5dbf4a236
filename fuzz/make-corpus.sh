#!/usr/bin/env bash
# Writes the seed inputs of the fuzz targets into fuzz/corpus/<target>/. The committed seeds
# were made by this script; run it again only to change them.
#   fuzz/make-corpus.sh [path/to/kesta-cli]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cli="${1:-$here/../build/cli/kesta-cli}"
out="$here/corpus"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Bytes given as decimal numbers, written raw.
raw() { for b in "$@"; do printf "\\$(printf '%03o' "$b")"; done; }
# Writes text (printf escapes allowed) into FILE at OFFSET.
poke() { printf "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }
pokeRaw() { local f=$1 at=$2; shift 2; raw "$@" | dd of="$f" bs=1 seek="$at" conv=notrunc status=none; }

# --- template files: a new design, one with a form, one that starts from a menu, an old
# template, a short file, and a form with keys after the reserved tail.
t="$out/fuzz_template_file"
mkdir -p "$t"
"$cli" new "$work/new.ATX"
cp "$work/new.ATX" "$t/new.ATX"
form=2535  # form 1 in the file
f="$work/form.ATX"
cp "$work/new.ATX" "$f"
pokeRaw "$f" $((form + 15)) 1 2 3 4 9 10 1 8                   # line data types
poke "$f" $((form + 23)) 'Item:\0'
poke "$f" $((form + 23 + 21)) 'Qty:\0'
poke "$f" $((form + 23 + 42)) 'Price:\0'
poke "$f" $((form + 23 + 63)) 'Code:\0'
poke "$f" $((form + 23 + 84)) 'OK?\0'
poke "$f" $((form + 23 + 105)) 'No.\0'
poke "$f" $((form + 23 + 126)) 'A long prompt line \0'
pokeRaw "$f" $((form + 207 + 1)) 5                            # Qty: at most 5 digits
pokeRaw "$f" $((form + 199 + 3)) 2                            # Code: at least 2 letters
pokeRaw "$f" $((form + 239)) 1                                # Item: has an initial text
poke "$f" $((form + 247)) 'ABC\0'
cp "$f" "$t/form.ATX"
m="$work/menu.ATX"
cp "$f" "$m"
pokeRaw "$m" 10 1                                             # start from menu 1
menu=35
pokeRaw "$m" $((menu + 1)) 1
poke "$m" $((menu + 2)) 'Stock\0'
poke "$m" $((menu + 23)) 'Count\0'
poke "$m" $((menu + 23 + 21)) 'Empty form\0'
poke "$m" $((menu + 23 + 42)) 'More\0'
pokeRaw "$m" $((menu + 234)) 1 2 12
poke "$m" $((menu + 250 + 23)) 'Back\0'
pokeRaw "$m" $((menu + 250 + 233)) 11
pokeRaw "$m" $((menu + 250 + 234)) 11
cp "$m" "$t/menu.ATX"
cp "$work/new.ATX" "$t/old.ATX"
poke "$t/old.ATX" 0 'T2x-3.10'
pokeRaw "$t/old.ATX" 10496 0 0 0 0 0 0 0 0 0 0 0 0 0 0         # no extra settings block
head -c 500 "$work/new.ATX" > "$t/short.ATX"
# Keys after the tail, as fuzz::step reads them (key code - 1): 1, digits, ENTER, letters.
{ cat "$f"; raw 6 6 7 8 11 13 11 15 0 11 16 1 1 22 2 11 11 11 18 19; } > "$t/form-keys.ATX"

# --- design text: the guide's example, every key of a design, an upgraded and a short file
# (residue and size), and text that build refuses.
d="$out/fuzz_design_text"
mkdir -p "$d"
"$cli" text "$here/../docs/examples/COUNT.ATX" -o "$d/count.toml"
"$cli" text "$m" --all -o "$d/menu-all.toml"
"$cli" text "$t/old.ATX" -o "$d/old.toml" 2>/dev/null
"$cli" text "$t/short.ATX" -o "$d/short.toml"
"$cli" text "$t/form-keys.ATX" -o "$d/long.toml"
printf 'start = "menu 3"\n[[form]]\nname = "form 11"\n[[form.line]]\nmax_length = 51\n[barcode]\ncode40 = true\n[residue]\n10496 = "00"\n' > "$d/refused.toml"
# Keys of 40,000 dotted parts and lists nested 40,000 deep (the parser's stack once ended
# the program on such a header).
{ printf '['; for ((i = 0; i < 40000; ++i)); do printf 'a.'; done; printf 'a]\n'; } > "$d/deep-header.toml"
{ printf 'x = '; head -c 40000 /dev/zero | tr '\0' '['; head -c 40000 /dev/zero | tr '\0' ']'; echo; } > "$d/deep-list.toml"

# --- simulator: key count, keys, then (offset high, offset low, byte) changes.
s="$out/fuzz_simulator"
mkdir -p "$s"
keys=(6 11 15 14 2 11 15 18 19 19 6 6 11 12 13 18 18 20 20 21 22 23)
{ raw 0 ${#keys[@]} "${keys[@]}"; } > "$s/new-design"
# Form 1: a text line, an integer line of 3, an extension after a full row.
tform=$((form - 8))
set_byte() { raw $(($1 >> 8)) $(($1 & 255)) "$2"; }
keys=(6 0 1 2 11 9 9 9 9 11 16 2 22 3 3 3 11 12 12 15 14 18)
{
    raw 0 ${#keys[@]} "${keys[@]}"
    set_byte $((tform + 15)) 1; set_byte $((tform + 16)) 2; set_byte $((tform + 17)) 1
    set_byte $((tform + 18)) 8; set_byte $((tform + 208)) 3
    for i in 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17; do set_byte $((tform + 23 + 42 + i)) 65; done
} > "$s/form"
# Menu 1 as the start, with two items.
keys=(6 15 15 11 18 6 0 11 18)
{
    raw 0 ${#keys[@]} "${keys[@]}"
    set_byte 2 1
    set_byte $((menu - 8 + 23)) 65; set_byte $((menu - 8 + 44)) 66
    set_byte $((menu - 8 + 234)) 1; set_byte $((menu - 8 + 235)) 11
    set_byte $((tform + 15)) 1
} > "$s/menu"

# --- lookup download: flags (bit 0 tablink), answer count, answers, the file.
l="$out/fuzz_lookup_download"
mkdir -p "$l"
{ raw 0 0; printf 'A100,Apples\r\nB200,Bananas\r\nC300,Cherries\r\n'; } > "$l/crlf"
{ raw 1 0; printf 'A100,Apples\nB200,Bananas\n'; } > "$l/lf-only-tablink"
{ raw 0 0; printf 'one\r\ntwo\r\nthree'; } > "$l/no-last-cr"
raw 0 0 > "$l/empty"
{ raw 0 6 1 0 3 0 4 0; printf 'X1\r\nX2\r\n'; } > "$l/nak-silence-split"
{ raw 0 3 0 0 2; printf 'X1\r\nX2\r\n'; } > "$l/full"
{ raw 1 3 0 5 7; printf 'X1\r\nX2\r\nX3\r\n'; } > "$l/late-then-vanish"

# --- receive: flags (bit 0 vanish at the end), the stream (0xFF n: pause of n x 20 ms).
r="$out/fuzz_receive"
mkdir -p "$r"
# A record line: sequence, data, sum of both low byte first (0x0D sent as 0x0E), CR.
record() {
    local seq=$1 data=$2 sum=$1 b
    for b in $(printf '%s' "$data" | od -An -tu1); do sum=$((sum + b)); done
    local lo=$((sum & 255)) hi=$(((sum >> 8) & 255))
    ((lo == 13)) && lo=14
    ((hi == 13)) && hi=14
    raw "$seq"; printf '%s' "$data"; raw "$lo" "$hi" 13
}
{ raw 0; printf 'ACK\r'; for i in 0 1 2 3 4 5 6 7 8 9 0 1; do record "$i" "REC$i,0001,12.50"; done
  printf 'OVER\r'; } > "$r/twelve-records"
{ raw 0; printf 'ACK\r'; record 0 "A"; record 0 "A"; record 1 "B"; record 3 "bad sequence"
  printf 'OVER\r'; } > "$r/repeat-and-wrong"
{ raw 1; printf 'NAK\rACK\r'; record 0 "first"; raw 255 40; record 1 "after a pause"; } > "$r/pause-then-vanish"
{ raw 0; raw 255 200; printf 'ACK\r'; record 0 "late"; raw 255 30; printf 'OVER\r'; } > "$r/late-answer"

# --- lookup build: flags (bit 0 delimited, 1 header, 2 strict), field count - 1, key field,
# delimiter, one length per field, a gap, then the CSV.
k="$out/fuzz_lookup_build"
mkdir -p "$k"
{ raw 2 2 0 0 6 10 4 0; printf '\357\273\277Code,Name,Price\r\nA100,"Bolt, M6",0.10\r\n'
  printf ',Nut,0.20\r\nA100,"Two\r\nlines",1\r\n,,\r\n'; } > "$k/fixed-export"
{ raw 1 2 0 44 6 12 3 0; printf 'A1,"Caf\303\251 ""x""",5\nA2,x\342\202\254,1000\nA1,Nut\n'; } > "$k/delimited"
{ raw 5 1 1 9 4 8 0; printf 'k\351y;v\tw\rab\r"open'; } > "$k/latin1-tabs-strict"

# --- tablink command line: the arguments separated by NUL bytes.
a="$out/fuzz_tablink_args"
mkdir -p "$a"
printf 'items.txt,2,4,1' > "$a/full"
printf '/home/user/My Lookups/items.txt' > "$a/path-only"
{ printf 'My'; raw 0; printf 'Lookups/items.txt,3,5,0'; } > "$a/split-path"
printf '"quoted.txt",6,1,1\n' > "$a/quoted"
printf 'a.txt,9,x,2' > "$a/out-of-range"
: > "$a/empty"
