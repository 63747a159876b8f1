# Sourced by the scripts in scripts/: when any argument is --help or -h,
# prints the script's opening comment (the lines after #!) and exits 0,
# before the script does anything else.
help_if_asked() {
  local a
  for a in "$@"; do
    if [ "$a" = --help ] || [ "$a" = -h ]; then
      sed -n '2,/^[^#]/{/^#/{s/^# \{0,1\}//;p;};}' "$0"
      exit 0
    fi
  done
}
