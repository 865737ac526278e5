# fish completion for sonavent. The commands and options are read from
# `sonavent ... --help`, so they are always those of the installed program.

# The commands (or design words) and the options that `sonavent WORDS --help` lists.
function __sonavent_words
    sonavent $argv --help 2>/dev/null | awk '
        /^Subcommands:/ { s = 1; o = 0; next }
        /^Options:/ { o = 1; s = 0; next }
        s && /^  [a-z]/ { print $1 }
        o && /^  -/ { n = split($1, a, ","); for (i = 1; i <= n; i++) print a[i] }'
end

# What is offered after WORDS: their commands and options, and the options of
# each command above a design word, which may follow it too (search ported --max-volume).
function __sonavent_offered
    __sonavent_words $argv
    for i in (seq (math (count $argv) - 1) -1 1)
        __sonavent_words $argv[1..$i] | string match -- '-*'
    end
end

# The commands given so far on the line: sonavent power sealed ...
function __sonavent_level
    set -l level
    for word in (commandline -opc)[2..-1]
        string match -q -- '-*' $word; and continue
        if contains -- $word (__sonavent_words $level)
            set -a level $word
        end
    end
    set -q level[1]; and printf '%s\n' $level
end

# What the option before the cursor takes: FILE, choices, or a value of the user's.
function __sonavent_takes
    set -l previous (commandline -opc)[-1]
    string match -q -- '-*' $previous; or return 1
    # The nearest command that has the option says what it takes.
    set -l level (__sonavent_level)
    for i in (seq (count $level) -1 0)
        set -l words
        test $i -gt 0; and set words $level[1..$i]
        set -l takes (sonavent $words --help 2>/dev/null | awk -v want=$previous '
            /^  -/ && !t { n = split($1, a, ","); for (i = 1; i <= n; i++) if (a[i] == want) t = $2
              if (t) { if (t !~ /^[{]/ || t ~ /[}]$/) { print t; exit } next } }
            t { t = t $1; if (t ~ /[}]$/) { print t; exit } }')
        if test -n "$takes"
            printf '%s\n' $takes
            return
        end
    end
end

# Whether the command takes files as its arguments (driver show FILE, drivers DIR|FILE).
function __sonavent_takes_files
    set -q argv[1]; or return 1
    sonavent $argv --help 2>/dev/null | awk '
        /^Positionals:/ { p = 1; next }
        /^[A-Za-z]/ { p = 0 }
        p && /^  [a-z]/ && $2 ~ /FILE/ { found = 1 }
        END { exit !found }'
end

function __sonavent_complete
    set -l takes (__sonavent_takes)
    if test -n "$takes"
        switch $takes
            case FILE
                __fish_complete_path (commandline -ct)
            case '{*}'
                string replace -r '.*\{(.*)\}' '$1' -- $takes | string split ,
        end
        return
    end
    set -l level (__sonavent_level)
    __sonavent_offered $level
    if not string match -q -- '-*' (commandline -ct); and __sonavent_takes_files $level
        __fish_complete_path (commandline -ct)
    end
end

complete -c sonavent -f -a '(__sonavent_complete)'
