# Completes one command line as bash does at a TAB: complete.bash COMPLETION WORD... where
# the last word is the one being completed. Prints the offers, one a line.
source /usr/share/bash-completion/bash_completion
source "$1"
shift
COMP_WORDS=("$@")
COMP_CWORD=$(($# - 1))
COMP_LINE="$*"
COMP_POINT=${#COMP_LINE}
_kesta_cli
printf '%s\n' "${COMPREPLY[@]}"
