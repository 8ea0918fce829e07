# bash completion for kitchora; installed as
# PREFIX/share/bash-completion/completions/kitchora, where bash-completion
# loads it on the first Tab after "kitchora". It needs nothing from the
# bash-completion library, so it can also be sourced on its own.
#
# The lists here follow `kitchora --help` and `kitchora COMMAND --help`;
# tests/e2e/test_install.py checks that they name everything those print.

_kitchora_commands="export import list show search shop print"
_kitchora_global_options="--data --printer --paper --help --version"

# The options of one command, --help included.
_kitchora_command_options() {
  case "$1" in
    export) echo "--format --encoding --output --help" ;;
    import) echo "--dry-run --class --sub-class --help" ;;
    list) echo "--class --sub-class --json --help" ;;
    show) echo "--servings --json --help" ;;
    search) echo "--json --help" ;;
    shop) echo "--print --json --help" ;;
    print) echo "--servings --help" ;;
  esac
}

# Options whose value is the next word.
_kitchora_takes_value() {
  case "$1" in
    --data | --printer | --paper | --format | --encoding | --output | --class | --sub-class | \
      --servings) return 0 ;;
  esac
  return 1
}

# COMPREPLY from compgen, one candidate a line, so that names with blanks
# stay whole. compopt fails outside a completion (when tested by hand).
_kitchora_reply() {
  mapfile -t COMPREPLY < <(compgen "$@")
}

_kitchora_files() {
  compopt -o filenames 2>/dev/null
  _kitchora_reply -f -- "$1"
}

_kitchora() {
  local cur="${COMP_WORDS[COMP_CWORD]}" prev="" i=1 word command="" rest=0
  ((COMP_CWORD > 0)) && prev="${COMP_WORDS[COMP_CWORD - 1]}"
  # bash splits "--format=js" at the "=": the value is completed as if
  # it were the word after the option.
  if [[ $cur == "=" ]]; then
    cur=""
  elif [[ $prev == "=" ]] && ((COMP_CWORD > 1)); then
    prev="${COMP_WORDS[COMP_CWORD - 2]}"
  fi

  # Which command the words before the cursor name, if any.
  while ((i < COMP_CWORD)); do
    word="${COMP_WORDS[i]}"
    if ((rest)); then
      :
    elif [[ $word == "--" && -n $command ]]; then
      rest=1
    elif _kitchora_takes_value "$word"; then
      ((i++))
      # the value may sit behind a "=" word of its own
      [[ ${COMP_WORDS[i]} == "=" ]] && ((i++))
    elif [[ $word != -* && -z $command ]]; then
      command="$word"
    fi
    ((i++))
  done

  if ((!rest)) && _kitchora_takes_value "$prev"; then
    case "$prev" in
      --data)
        compopt -o filenames 2>/dev/null
        _kitchora_reply -d -- "$cur"
        ;;
      --printer)
        if [[ $cur == "|"* ]]; then
          # a command run by the shell: names on PATH, each once
          mapfile -t COMPREPLY < <(compgen -P "|" -c -- "${cur#|}" | sort -u)
        elif [[ $cur == pdf:* ]]; then
          _kitchora_reply -P "pdf:" -f -- "${cur#pdf:}"
        else
          _kitchora_files "$cur"
        fi
        ;;
      --output) _kitchora_files "$cur" ;;
      --paper) _kitchora_reply -W "a4 letter" -- "$cur" ;;
      --format) _kitchora_reply -W "mmf json" -- "$cur" ;;
      --encoding) _kitchora_reply -W "utf-8 cp437" -- "$cur" ;;
      *) COMPREPLY=() ;;  # a code, a number: nothing to offer
    esac
    return 0
  fi

  if ((!rest)) && [[ $cur == -* ]]; then
    local options="$_kitchora_global_options"
    [[ -n $command ]] && options="$(_kitchora_command_options "$command") --data --printer --paper"
    _kitchora_reply -W "$options" -- "$cur"
    return 0
  fi

  if [[ -z $command ]]; then
    _kitchora_reply -W "$_kitchora_commands" -- "$cur"
  elif [[ $command == import ]]; then
    _kitchora_files "$cur"
  else
    COMPREPLY=()  # recipe numbers and words
  fi
  return 0
}

complete -F _kitchora kitchora
