# shellcheck shell=bash
# Sourced by the tools that fetch from Debian with a private apt state.
# debian_archive_lines TYPE [OPTION...]: the machine's Debian archive entries (one-line lists and
# deb822 .sources files alike) as one-line TYPE entries ("deb-src", or "deb" with "arch=arm64"),
# same archives and suites. Third-party repositories are left out (they rarely publish sources
# or other architectures).
debian_archive_lines() {
  local type=$1 f
  shift
  local options="$*"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk -v type="$type" -v options="$options" '
      $1 == "deb" && /debian/ {
        line = $0; sub(/^deb[[:space:]]+/, "", line); signed = ""
        if (match(line, /^\[[^]]*\]/)) {
          bracket = substr(line, 1, RLENGTH); line = substr(line, RLENGTH + 1)
          if (match(bracket, /signed-by=[^] ]*/)) signed = substr(bracket, RSTART, RLENGTH)
        }
        sub(/^[[:space:]]+/, "", line)
        o = options; if (signed != "") o = (o == "" ? signed : o " " signed)
        print type (o != "" ? " [" o "]" : "") " " line
      }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk -v type="$type" -v options="$options" '
      function flush(   i, n, s, o) {
        if (types ~ /(^| )deb( |$)/ && uris ~ /debian/ && enabled != "no") {
          o = options
          if (signed != "") o = (o == "" ? "" : o " ") "signed-by=" signed
          n = split(suites, s, " ")
          for (i = 1; i <= n; i++)
            print type (o != "" ? " [" o "]" : "") " " uris " " s[i] " " components
        }
        types = uris = suites = components = signed = enabled = ""
      }
      /^[[:space:]]*#/ { next }
      /^[[:space:]]*$/ { flush(); next }
      {
        key = tolower($1); sub(/:$/, "", key)
        value = $0; sub(/^[^:]*:[[:space:]]*/, "", value)
        if (key == "types") types = value
        else if (key == "uris") uris = value
        else if (key == "suites") suites = value
        else if (key == "components") components = value
        else if (key == "signed-by") signed = value
        else if (key == "enabled") enabled = tolower(value)
      }
      END { flush() }
    ' "$f"
  done
}
