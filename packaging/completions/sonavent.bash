# bash completion for sonavent. The commands and options are read from
# `sonavent ... --help`, so they are always those of the installed program.

# The commands (or design words) and the options that `sonavent WORDS --help` lists.
_sonavent_words() {
  sonavent "$@" --help 2>/dev/null | awk '
    /^Subcommands:/ { s = 1; o = 0; next }
    /^Options:/ { o = 1; s = 0; next }
    s && /^  [a-z]/ { print $1 }
    o && /^  -/ { n = split($1, a, ","); for (i = 1; i <= n; i++) print a[i] }'
}

# What is offered after WORDS: their commands and options, and the options of
# each command above a design word, which may follow it too (search ported --max-volume).
_sonavent_offered() {
  local i
  {
    _sonavent_words "$@"
    for ((i = $# - 1; i > 0; i--)); do _sonavent_words "${@:1:i}" | grep -- '^-'; done
  } | awk '!seen[$0]++'
}

# What an option takes, from its own line of the help (not a line of a text
# wrapped under it): FILE, a list of choices ({text,json,csv}, which a long
# list continues on the lines after) or a value; the nearest command that has
# the option says.
_sonavent_takes() {
  local option=$1 i takes
  shift
  for ((i = $#; i >= 0; i--)); do
    takes=$(sonavent "${@:1:i}" --help 2>/dev/null | awk -v want="$option" '
      /^  -/ && !t { n = split($1, a, ","); for (i = 1; i <= n; i++) if (a[i] == want) t = $2
        if (t) { if (t !~ /^[{]/ || t ~ /[}]$/) { print t; exit } next } }
      t { t = t $1; if (t ~ /[}]$/) { print t; exit } }')
    [[ -n $takes ]] && break
  done
  printf '%s' "$takes"
}

# Whether the command takes files as its arguments (driver show FILE, drivers DIR|FILE).
_sonavent_takes_files() {
  sonavent "$@" --help 2>/dev/null | awk '
    /^Positionals:/ { p = 1; next }
    /^[A-Za-z]/ { p = 0 }
    p && /^  [a-z]/ && $2 ~ /FILE/ { found = 1 }
    END { exit !found }'
}

_sonavent() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  local level=() word i
  # The commands given so far: sonavent power sealed ...
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    [[ $word == -* ]] && continue
    if _sonavent_words "${level[@]}" | grep -qxF -- "$word"; then level+=("$word"); fi
  done
  if [[ $prev == -* ]]; then
    local takes
    takes=$(_sonavent_takes "$prev" "${level[@]}")
    case $takes in
      FILE)
        COMPREPLY=($(compgen -f -- "$cur"))
        return
        ;;
      \{*\})
        local choices=${takes#\{}
        choices=${choices%\}}
        COMPREPLY=($(compgen -W "${choices//,/ }" -- "$cur"))
        return
        ;;
      ?*) return ;;  # a number or a text of the user's
    esac
  fi
  COMPREPLY=($(compgen -W "$(_sonavent_offered "${level[@]}")" -- "$cur"))
  if [[ $cur != -* ]] && ((${#level[@]})) && _sonavent_takes_files "${level[@]}"; then
    COMPREPLY+=($(compgen -f -- "$cur"))
  fi
}
complete -o filenames -F _sonavent sonavent
