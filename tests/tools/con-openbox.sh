#!/bin/sh
# Runs a test program on a private X server (1280x800) managed by openbox,
# as on an operator's desktop. Exit 77 (skipped) when one of them is missing.
for p in xvfb-run Xvfb openbox xprop; do
  command -v "$p" >/dev/null 2>&1 || exit 77
done
exec xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" sh -c '
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  # openbox manages the screen once it has announced itself on the root window;
  # on a loaded machine that can take long, so the wait goes far past it.
  i=0
  while [ $i -lt 600 ] && ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    sleep 0.1
    i=$((i + 1))
  done
  # Without it no window is put in front, and every key would wait out
  # its limit: said at once instead.
  if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
    echo "openbox did not start on $DISPLAY" >&2
    kill $wm 2>/dev/null
    exit 1
  fi
  RUK_TEST_QPA=xcb "$@"
  rc=$?
  kill $wm 2>/dev/null
  wait $wm 2>/dev/null
  exit $rc' sh "$@"
