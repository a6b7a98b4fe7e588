# bash completion for tarvikctl. The commands come from `tarvikctl --help`, so that a new command
# completes without a change here.
_tarvikctl()
{
    local cur prev words cword
    _init_completion -n = || return

    case $cur in
        --simulate=*)
            COMPREPLY=($(compgen -W "i2c flash" -- "${cur#--simulate=}"))
            return
            ;;
        --sim-image=*)
            cur=${cur#--sim-image=}
            _filedir
            return
            ;;
        -*)
            COMPREPLY=($(compgen -W "--simulate= --sim-image= --json --help" -- "$cur"))
            [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
            return
            ;;
    esac

    # The words typed so far, options left out.
    local -a typed=()
    local i
    for ((i = 1; i < cword; i++)); do
        [[ ${words[i]} != -* ]] && typed+=("${words[i]}")
    done

    # Each usage line of the help: its leading lower-case words are the command.
    local usage line next=() n=${#typed[@]}
    while IFS= read -r line; do
        read -ra usage <<<"$line"
        local match=1 k
        for ((k = 0; k < n; k++)); do
            [[ ${usage[k]-} == "${typed[k]}" ]] || { match=0; break; }
        done
        ((match)) && [[ ${usage[n]-} =~ ^[a-z][a-z-]*$ ]] && next+=("${usage[n]}")
    done < <("${words[0]}" --help 2>/dev/null | sed -n '/^Commands:/,/^$/{/^  [a-z]/p}')

    if ((${#next[@]})); then
        COMPREPLY=($(compgen -W "$(printf '%s\n' "${next[@]}" | sort -u)" -- "$cur"))
    else
        _filedir
    fi
} &&
    complete -F _tarvikctl tarvikctl
