# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion for morvat, the Zerlin surface plotter.
_morvat() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=
  if (( COMP_CWORD > 0 )); then prev=${COMP_WORDS[COMP_CWORD - 1]}; fi
  local IFS=$'\n'
  case $prev in
    --render | --screenshot | --printer | --save-definition | --keys-file)
      compopt -o filenames 2>/dev/null
      COMPREPLY=($(compgen -f -- "$cur"))
      return ;;
    --scale) COMPREPLY=($(compgen -W $'1\n2\n3\n4\n5\n6\n7\n8' -- "$cur")); return ;;
    --png-scale) COMPREPLY=($(compgen -W "$(seq 1 16)" -- "$cur")); return ;;
    --grid) COMPREPLY=($(compgen -W $'10\n20\n40' -- "$cur")); return ;;
    --mouse-buttons) COMPREPLY=($(compgen -W $'0\n1\n2\n3' -- "$cur")); return ;;
    --vector-background) COMPREPLY=($(compgen -W $'black\nwhite' -- "$cur")); return ;;
    --frame-ms) COMPREPLY=($(compgen -W $'20\n40\n80\n100' -- "$cur")); return ;;
    --loop) COMPREPLY=($(compgen -W $'0\n1' -- "$cur")); return ;;
    --keys | --clock | --name | --formula | --view | --animate) COMPREPLY=(); return ;;
  esac
  case $cur in
    -*)
      COMPREPLY=($(compgen -W $'-M\n-C\n--headless\n--keys\n--keys-file\n--screenshot\n--printer\n--clock\n--scale\n--mouse-buttons\n--render\n--name\n--formula\n--view\n--grid\n--animate\n--frame-ms\n--loop\n--png-scale\n--save-definition\n--vector-background\n--help\n--version' -- "$cur"))
      # -C takes its colour in the same word: -C12.
      if [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == -C ]]; then compopt -o nospace 2>/dev/null; fi ;;
    *)
      # The definition file: *.fx in any case of letters, and folders.
      compopt -o filenames 2>/dev/null
      COMPREPLY=($(compgen -d -- "$cur"; compgen -f -X '!*.[fF][xX]' -- "$cur")) ;;
  esac
}
complete -F _morvat morvat
