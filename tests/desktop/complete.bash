# Completes one command line as bash does at a TAB: complete.bash COMPLETION WORD... where
# the first word is the program and the last the one being completed; the function is the
# one COMPLETION registers for the program's name. Prints the offers, one a line.
source /usr/share/bash-completion/bash_completion
source "$1"
function="$(complete -p "$(basename "$1")" | sed -n 's/.* -F \([^ ]*\) .*/\1/p')"
shift
COMP_WORDS=("$@")
COMP_CWORD=$(($# - 1))
COMP_LINE="$*"
COMP_POINT=${#COMP_LINE}
"$function"
printf '%s\n' "${COMPREPLY[@]}"
