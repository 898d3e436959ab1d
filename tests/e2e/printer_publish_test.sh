#!/usr/bin/env bash
# The printer publish through the real program, the shipped virtual printer and a private CUPS
# server (run under under_private_cupsd --installer). The editor prints with lp as a program prints:
# a logo of 600 by 400 points at the printable origin the queue reports, on portrait A3, once as
# PostScript without any comments and once as PDF; then one of 500 by 300 on A3, A4 and US Letter,
# each as PostScript whose comments alone state the page, as PostScript that sets it, and as PDF. The host takes the job from the virtual printer's
# spool and crops it with the real convert into PNG full size, JPG quarter, a PNG thumbnail, GIF, PDF
# and TIFF, each holding the logo alone from its origin; "dovector" gives the printed page itself.
# Prints of two pages (PostScript and PDF) give their first page's logo, one page or frame and nothing
# beside it; a PDF with bleed is cut on its CropBox; an A6 page too small for the logo publishes
# nothing. After each publish the user's default printer is the default again and the user's
# lpoptions is as it was (absent, then a file of the user's own). "Yes" to replace a file, then a print that makes no
# picture, keeps the old file. A publish started while another waits ends that one, and the end of
# one never touches the other's target or printer.
# Usage: printer_publish_test.sh TREE_DIR SCRIPTED_PLAYER
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/real_program.sh"
. "$here/publish_steps.sh"
tree="$1"
player="$2"
[ -n "${EMBLEMORA_SPOOL_DIR:-}" ] || fail "run under under_private_cupsd --installer"
lpstat -v Emblemora | grep -q "emblemora:" || fail "the installer made no Emblemora queue: $(lpstat -v 2>&1)"

# The printable area's origin as the queue tells a program: its left and top margins, in points.
queue_uri="ipp://$(printf '%s' "$CUPS_SERVER" | sed 's|/|%2F|g')/printers/Emblemora"
media="$(ipptool -tv "$queue_uri" get-printer-attributes.test 2>&1 | grep -m1 'media-col-default')" ||
  fail "the queue reports no default media: $(ipptool -tv "$queue_uri" get-printer-attributes.test 2>&1 | tail -n 5)"
margin() { sed -n "s/.*media-$1-margin=\([0-9]*\).*/\1/p" <<<"$media"; }
points() { echo $((($1 * 72 + 1270) / 2540)); }  # from hundredths of a millimetre
left="$(points "$(margin left)")"
top="$(points "$(margin top)")"

e2e_start_xvfb
# On a desktop with a window manager, as users have.
e2e_start_wm openbox
e2e_copy_tree "$tree"
out="$E2E_WORK/published"
mkdir -p "$out"
export E2E_EDITOR_SAYS="$E2E_WORK/editor-says" E2E_PRINT_PAGE="$E2E_WORK/page"
: >"$E2E_EDITOR_SAYS"
# The logo, blue, at the printable origin of a portrait A3 page; no comment says where the page is.
page_ps="$E2E_WORK/logo.ps"
page_pdf="$E2E_WORK/logo.pdf"
cat >"$page_ps" <<PS
%!PS
<< /PageSize [842 1191] >> setpagedevice
0 0 1 setrgbcolor
$left $((1191 - top - 400)) moveto 600 0 rlineto 0 400 rlineto -600 0 rlineto closepath fill
showpage
PS
gs -q -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile="$page_pdf" "$page_ps" || fail "gs made no PDF page"
printf '%%!PS\nno page at all\n' >"$E2E_WORK/broken.ps"
# prints PAGE [SIZE]: the editor prints PAGE and reports SIZE ("<width>æ<height>", else 600 by 400).
prints() {
  cp "$1" "$E2E_PRINT_PAGE"
  if [ -n "${2:-}" ]; then printf '%s' "$2" >"$E2E_PRINT_PAGE.size"; else rm -f "$E2E_PRINT_PAGE.size"; fi
}
prints "$page_ps"

export SCRIPTED_PLAYER_SCRIPT="$here/printing_editor.sh"
e2e_start_program "$player"
wait_for 60 e2e_main_window || fail "no main window"
E2E_MAIN="$(e2e_main_window)"
e2e_wait_editor_started

default_printer() { lpstat -d | sed 's/.*: //'; }
printer_back() { [ "$(default_printer)" = "Office" ]; }
lpoptions_file="$HOME/.cups/lpoptions"
[ -e "$lpoptions_file" ] && fail "the private server's user has lpoptions already"
# The user's options as they were: absent, or the content of $E2E_WORK/options-before.
options_as_before() {
  if [ -e "$E2E_WORK/options-before" ]; then cmp -s "$lpoptions_file" "$E2E_WORK/options-before"
  else [ ! -e "$lpoptions_file" ]; fi
}

passed=0
# publish NAME [OPTION_LEFT OPTION_TOP]...: publishes NAME in the output folder with those options.
publish() {
  local name="$1"; shift
  start_publish "$out/$name" "$@"
  dismiss_message "$name"
}

# The picture holds the logo alone: SIZE, no page around it, blue to its edges.
logo_alone() {
  [ "$(identify -format '%wx%h %g' "$1" 2>&1)" = "$2 $2+0+0" ] &&
    [ "$(convert "$1" -format '%[fx:minima.b>0.9 && maxima.r<0.1 && maxima.g<0.1]' info: 2>&1)" = 1 ]
}
check_end() {  # check_end WHAT: the printer, the user's options and the spool as before the publish
  [ "$(default_printer)" = "Office" ] || fail "after $1 the default printer is $(default_printer), not Office"
  options_as_before || fail "after $1 the user's lpoptions is not as it was: $(cat "$lpoptions_file" 2>&1)"
  [ -z "$(ls -A "$EMBLEMORA_SPOOL_DIR/$(id -u)")" ] || fail "a job was left in the spool: $(ls "$EMBLEMORA_SPOOL_DIR/$(id -u)")"
}
check() {  # check FILE SIZE
  [ -s "$out/$1" ] || fail "$1 was not published"
  logo_alone "$out/$1" "$2" || fail "$1 is not the logo alone at $2: $(identify "$out/$1" 2>&1)"
  check_end "$1"
  echo "$1: the logo alone at $2"
  passed=$((passed + 1))
}

# ---- printed as PostScript without comments ----
publish logo-full.png 360 1140 4200 1140
check logo-full.png 600x400
publish logo-quarter.jpg 1500 1140 4200 2040
check logo-quarter.jpg 150x100
publish logo-thumb.png 360 1140 4200 1590
check logo-thumb.png 100x67
publish logo-vector.eps 360 2040
cmp -s "$out/logo-vector.eps" "$page_ps" || fail "logo-vector.eps is not the page the editor printed"
check_end "the vector EPS"
passed=$((passed + 1))

# ---- printed as PDF ----
prints "$page_pdf"
publish logo-pdf.gif 1500 1590 4200 1140
check logo-pdf.gif 600x400
publish logo-pdf.pdf 360 1590
check logo-pdf.pdf 600x400
publish logo-pdf.tiff 2640 1140 4200 1140
check logo-pdf.tiff 600x400
publish logo-pdf.eps 360 2040
[ "$(head -c 4 "$out/logo-pdf.eps")" = "%!PS" ] || fail "the vector EPS of a PDF print is not PostScript"
convert -page A3 "$out/logo-pdf.eps" +page -crop "600x400+$left+$top" +repage "$E2E_WORK/vector-crop.png" &&
  logo_alone "$E2E_WORK/vector-crop.png" 600x400 || fail "the vector EPS of a PDF print does not hold its page"
check_end "the vector EPS of a PDF print"
passed=$((passed + 1))

# ---- A3, A4 and US Letter, stated by comments alone, by the page device and by a PDF's page ----
# A logo of 500 by 300, which fits the printable area of each, at its printable origin.
paper_page() {  # paper_page NAME WIDTH HEIGHT COMMENTED
  local logo="0 0 1 setrgbcolor $left $(($3 - top - 300)) moveto 500 0 rlineto 0 300 rlineto -500 0 rlineto closepath fill"
  if [ "$4" = commented ]; then
    printf '%%!PS-Adobe-3.0\n%%%%BoundingBox: %s %s %s %s\n%%%%DocumentMedia: %s %s %s 0 () ()\n%%%%Pages: 1\n%%%%EndComments\n%%%%Page: 1 1\n%s\nshowpage\n%%%%EOF\n' \
      "$left" "$(($3 - top - 300))" "$((left + 500))" "$(($3 - top))" "$1" "$2" "$3" "$logo"
  else
    printf '%%!PS\n<< /PageSize [%s %s] >> setpagedevice\n%s\nshowpage\n' "$2" "$3" "$logo"
  fi
}
for paper in "A3 842 1191" "A4 595 842" "Letter 612 792"; do
  set -- $paper
  paper_page "$@" commented >"$E2E_WORK/$1-commented.ps"
  paper_page "$@" plain >"$E2E_WORK/$1.ps"
  gs -q -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile="$E2E_WORK/$1.pdf" "$E2E_WORK/$1.ps" || fail "gs made no $1 PDF"
  for print in "$1-commented.ps" "$1.ps" "$1.pdf"; do
    [ "$print" = A3.ps ] && continue  # published above
    prints "$E2E_WORK/$print" "500$(printf '\xc3\xa6')300"
    publish "paper-$print.png" 360 1140 4200 1140
    check "paper-$print.png" 500x300
  done
done
prints "$page_ps"

# ---- prints of two pages, the second red all over: the logo is the first page's, alone ----
cat >"$E2E_WORK/two-pages.ps" <<PS
%!PS
<< /PageSize [842 1191] >> setpagedevice
0 0 1 setrgbcolor $left $((1191 - top - 400)) 600 400 rectfill
showpage
1 0 0 setrgbcolor 0 0 842 1191 rectfill
showpage
PS
gs -q -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile="$E2E_WORK/two-pages.pdf" "$E2E_WORK/two-pages.ps" ||
  fail "gs made no PDF of two pages"
for print in "two-pages.ps two-ps.png 360 1140" "two-pages.ps two-ps.jpg 1500 1140" "two-pages.ps two-ps.gif 1500 1590" \
  "two-pages.pdf two-pdf.pdf 360 1590" "two-pages.pdf two-pdf.tiff 2640 1140"; do
  set -- $print
  prints "$E2E_WORK/$1"
  publish "$2" "$3" "$4"
  [ "$(identify -format '%p ' "$out/$2" 2>/dev/null)" = "0 " ] || fail "$2 holds more than one page: $(identify "$out/$2")"
  [ -z "$(ls "$out" | grep -E "^${2%.*}-[0-9]")" ] || fail "pages were left beside $2: $(ls "$out")"
  check "$2" 600x400
done

# ---- a PDF with 18 points of bleed around an A4 CropBox: the logo where the CropBox shows it ----
cat >"$E2E_WORK/bleed.ps" <<PS
%!PS
<< /PageSize [631 878] >> setpagedevice
[ /CropBox [18 18 613 860] /PAGE pdfmark
1 0 0 setrgbcolor 0 0 631 878 rectfill
0 0 1 setrgbcolor $((18 + left)) $((860 - top - 300)) 500 300 rectfill
showpage
PS
gs -q -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile="$E2E_WORK/bleed.pdf" "$E2E_WORK/bleed.ps" ||
  fail "gs made no PDF with bleed"
prints "$E2E_WORK/bleed.pdf" "500$(printf '\xc3\xa6')300"
publish bleed.png 360 1140 4200 1140
check bleed.png 500x300
prints "$page_ps"

# ---- a user with lpoptions of their own ----
mkdir -p "$(dirname "$lpoptions_file")"
printf '# my printers\nDest Plotter sides=two-sided-long-edge\n\nDefault Office\n' >"$lpoptions_file"
chmod 600 "$lpoptions_file"
cp -p "$lpoptions_file" "$E2E_WORK/options-before"
prints "$page_ps"
publish logo-own-options.png 360 1140 4200 1140
check logo-own-options.png 600x400
[ "$(stat -c %a "$lpoptions_file")" = 600 ] || fail "the user's lpoptions changed its mode to $(stat -c %a "$lpoptions_file")"

answer_return() { focus "$1"; xdotool key Return; }

# ---- "Yes" to replace a file, then a print that makes no picture: the old file stays ----
cp "$out/logo-full.png" "$E2E_WORK/old.png"
prints "$E2E_WORK/broken.ps"
open_publish "$out/logo-full.png" 360 1140 4200 1140
wait_for 20 question || fail "no question whether to replace logo-full.png"
answer_return "$(question)"  # Yes
wait_for 20 hidden "$PUBLISH_DIALOG" || fail "the publish dialog stayed after Yes"
wait_for 90 message_box || fail "no failure message after a print that makes no picture"
answer_return "$(message_box)"
wait_for 20 printer_back  # the failed publish ends once its message is answered
cmp -s "$out/logo-full.png" "$E2E_WORK/old.png" || fail "the file the user agreed to replace is lost"
[ "$(ls "$out" | grep -c previous)" = 0 ] || fail "a file set aside was left: $(ls "$out")"
check_end "a print that made no picture"
passed=$((passed + 1))

# ---- an A6 page too small for a logo of 500 by 300: nothing cut is published ----
paper_page A6 298 420 plain >"$E2E_WORK/a6.ps"
prints "$E2E_WORK/a6.ps" "500$(printf '\xc3\xa6')300"
start_publish "$out/a6.png" 360 1140 4200 1140
wait_for 90 message_box || fail "no failure message after an A6 print of a larger logo"
answer_return "$(message_box)"
[ ! -e "$out/a6.png" ] || fail "a logo cut by its page was published: $(identify "$out/a6.png" 2>&1)"
wait_for 20 printer_back  # the failed publish gives the printer back once its message is answered
check_end "an A6 print of a larger logo"
passed=$((passed + 1))

# ---- another user takes the name of the file root replaces while the editor prints ----
# In a sticky folder all may write in, root publishes over drop/logo.png and answers Yes; before the
# editor's print, nobody puts there a link to a file of root's. Nothing is written through it, it is
# left as it is, the publish fails, and root's old logo is kept under its set-aside name. (Root only:
# another user's link needs root to make.)
if [ "$(id -u)" = 0 ]; then
  chmod 755 "$E2E_WORK"
  drop="$E2E_WORK/drop"
  mkdir -m 1777 "$drop"
  echo "root's secret" >"$E2E_WORK/secret"
  cp "$out/logo-full.png" "$drop/logo.png"
  prints "$page_ps"
  printf 'runuser -u nobody -- ln -s %s %s\n' "$E2E_WORK/secret" "$drop/logo.png" >"$E2E_PRINT_PAGE.before"
  open_publish "$drop/logo.png" 360 1140 4200 1140
  wait_for 20 question || fail "no question whether to replace drop/logo.png"
  answer_return "$(question)"  # Yes
  wait_for 20 hidden "$PUBLISH_DIALOG" || fail "the publish dialog stayed after Yes"
  wait_for 90 message_box || fail "no failure message after another user took the target's name"
  answer_return "$(message_box)"
  wait_for 20 printer_back
  rm -f "$E2E_PRINT_PAGE.before"
  [ "$(stat -c %U "$drop/logo.png")" = nobody ] && [ "$(readlink "$drop/logo.png")" = "$E2E_WORK/secret" ] ||
    fail "nobody's link was changed: $(ls -la "$drop")"
  [ "$(cat "$E2E_WORK/secret")" = "root's secret" ] || fail "the picture was written through nobody's link"
  kept="$(ls -A "$drop" | grep '^\.emblemora-previous-')" && cmp -s "$drop/$kept" "$out/logo-full.png" ||
    fail "root's old logo was not kept: $(ls -la "$drop")"
  [ "$(ls -A "$drop" | wc -l)" = 2 ] || fail "more than the link and the kept logo in drop: $(ls -la "$drop")"
  check_end "a publish whose target another user took"
  passed=$((passed + 1))
fi

# ---- a template save that ends while a publish asks whether to replace its file ----
# The template save's print goes to the default printer, which the asking publish has made the
# virtual printer; its report ends the template save as failed, and the publish keeps its target
# and printer: after "Yes" its own print lands in its own file.
prints "$page_ps"
cp "$E2E_WORK/broken.ps" "$out/asked.png"
open_publish "$out/asked.png" 360 1140 4200 1140
wait_for 20 question || fail "no question whether to replace asked.png"
asking="$(question)"
say savetemplate "<list/>$(printf '\xc3\xa6')<Templates/>$(printf '\xc3\xa6')Meeting"
wait_for 60 message_box || fail "the template save did not end"
answer_return "$(message_box)"
[ "$(default_printer)" = "Emblemora" ] || fail "the template save's end gave the asking publish's printer back"
answer_return "$asking"  # Yes
wait_for 20 hidden "$PUBLISH_DIALOG" || fail "the publish dialog stayed after Yes"
dismiss_message "the publish that asked"
check asked.png 600x400

# ---- a printer publish started while the image generator's publish waits ends that one ----
sep=$'\xc3\xa6'
logo='<Logo><LineNode><L x1="0" x2="550" y1="380" y2="380" stroke="0xFF0000" strokewidth="20" zorder="1"/></LineNode></Logo>'
say fnsendxmlurl "${logo}${sep}x${sep}png${sep}275${sep}200${sep}size${sep}"
asked="$(date +%s)"
wait_for 20 save_dialog || fail "no \"Save File As\" dialog for the image generator"
type_into "$(save_dialog)" "Save File As" "$out/generated.png"
publish while-generating.png 360 1140 4200 1140
check while-generating.png 600x400
# Past the generator's first poll (25 s after its request): nothing more is published, nor shown.
sleep $((asked + 30 - $(date +%s) > 0 ? asked + 30 - $(date +%s) : 0))
[ -e "$out/generated.png" ] && fail "the ended generator's picture was published"
logo_alone "$out/while-generating.png" 600x400 || fail "the generator's picture landed in the printer publish's file"
other_window >/dev/null && fail "a message came after the printer publish ended the generator's"
passed=$((passed + 1))

# ---- a spool folder in a sticky folder, re-made by another user: nothing is taken from it ----
# The queue keeps its jobs below a folder all may write in (as /tmp). After a clean-up, nobody makes
# the spool folder and root's folder in it, and while root's publish waits puts a PDF job there and,
# where the PDF's PostScript was once written, a link to a file of root's. Root's publish finds no
# print of its own there and fails; the file and the planted job are untouched. (Root only: another
# user's files need root to make.)
if [ "$(id -u)" = 0 ]; then
  chmod 755 "$E2E_WORK"
  sticky="$E2E_WORK/sticky"
  mkdir -m 1777 "$sticky"
  EMBLEMORA_SPOOL_DIR="$sticky/emblemora" "$tree/Emblemora/EmblemoraPrinter" >/dev/null 2>&1 ||
    fail "the installer did not take a spool folder in a sticky folder"
  rm -rf "$sticky/emblemora"
  planted="$sticky/emblemora/0"
  mkdir -p "$planted"
  chown -R nobody:"$(id -gn nobody)" "$sticky/emblemora"
  echo "root's own" >"$E2E_WORK/root-file"
  # The program asks the print system once a run where the queue keeps its jobs: a new run.
  kill "$E2E_APP_PID"
  wait "$E2E_APP_PID" 2>/dev/null || true
  : >"$E2E_WORK/player.log"
  : >"$E2E_EDITOR_SAYS"  # the new editor would say the old run's requests again
  e2e_start_program "$player"
  wait_for 60 e2e_main_window || fail "no main window after the restart"
  E2E_MAIN="$(e2e_main_window)"
  e2e_wait_editor_started
  start_publish "$out/untrusted.png" 360 1140 4200 1140
  # While the publish waits for its print: a job numbered above any it knew of, and the link.
  cp "$page_pdf" "$sticky/job" && chown nobody "$sticky/job"
  ln -s "$E2E_WORK/root-file" "$planted/999999.from-pdf" && chown -h nobody "$planted/999999.from-pdf"
  mv "$sticky/job" "$planted/999999.ps"  # whole at once, as a finished job
  wait_for 120 message_box || fail "no failure message after a publish whose spool another user made"
  answer_return "$(message_box)"
  [ ! -e "$out/untrusted.png" ] || fail "a picture was published from a spool folder another user made"
  [ "$(cat "$E2E_WORK/root-file")" = "root's own" ] || fail "root's file was written through the planted link"
  cmp -s "$planted/999999.ps" "$page_pdf" || fail "the planted job was taken or changed"
  [ -L "$planted/999999.from-pdf" ] || fail "the planted link was replaced"
  passed=$((passed + 1))
fi
echo "$passed passed, 0 failed"
