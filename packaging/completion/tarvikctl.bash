# bash completion for tarvikctl. The commands and their fixed choices come from the usage lines of
# `tarvikctl --help`, so that a new command completes without a change here.

# What may follow the typed words (awk -v typed="w1 w2"), read from the help's usage lines: command
# words, the choices of "a|b|c", and "<FILE>" where a file name goes. A lower-case word is the
# command's own, an upper-case one a value; "a X | b Y" stands for "a X" and "b Y".
_tarvikctl_candidates='
function bare(word) { gsub(/^\[|\]$/, "", word); return word }
function literal(word) { return word ~ /^[a-z0-9][a-z0-9-]*$/ }
function fits(word, typedWord,    n, i, alt) {
    word = bare(word)
    if (literal(word)) return word == typedWord
    if (index(word, "|")) { n = split(word, alt, "|"); for (i = 1; i <= n; i++) if (alt[i] == typedWord) return 1; return 0 }
    return word != "" && word !~ /^--/
}
function offer(word,    n, i, alt) {
    word = bare(word)
    if (literal(word)) print word
    else if (index(word, "|")) {
        n = split(word, alt, "|")
        for (i = 1; i <= n; i++) if (alt[i] !~ /^[A-Z]$/) { sub(/=.*/, "=", alt[i]); print alt[i] }
    } else if (word ~ /FILE/) print "<FILE>"
}
function consider(usage,    words, count, i) {
    count = split(usage, words, " ")
    for (i = 1; i <= typedCount; i++) if (!fits(words[i], typedWords[i])) return
    if (typedCount < count) offer(words[typedCount + 1])
}
BEGIN { typedCount = split(typed, typedWords, " ") }
/^Commands:/ { inCommands = 1; next }
/^$/ { inCommands = 0 }
inCommands && /^  [a-z]/ {
    sub(/^  /, ""); sub(/  .*/, "")
    # "a X | b Y": each alternative after " | " takes the place of as many last words of the first.
    n = split($0, parts, / \| /); consider(parts[1]); m = split(parts[1], base, " ")
    for (p = 2; p <= n; p++) {
        k = split(parts[p], alt, " "); line = ""
        for (j = 1; j <= m - k; j++) line = line base[j] " "
        consider(line parts[p])
    }
}
'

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
        --sim-events=* | --sim-fault=*)
            # A comma-separated list: the item after the last comma completes.
            local value=${cur#*=} choices="cpi profile unplug"
            [[ $cur == --sim-fault=* ]] && choices="unplug@ refuse@ drop@ garbage@"
            local done_part=""
            [[ $value == *,* ]] && done_part=${value%,*},
            COMPREPLY=($(compgen -P "$done_part" -W "$choices" -- "${value##*,}"))
            compopt -o nospace
            return
            ;;
        -*)
            COMPREPLY=($(compgen -W "--simulate= --sim-image= --sim-events= --sim-fault= --json --help --version" -- "$cur"))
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

    local -a next=()
    local candidate files=0
    while IFS= read -r candidate; do
        if [[ $candidate == "<FILE>" ]]; then files=1; else next+=("$candidate"); fi
    done < <("${words[0]}" --help 2>/dev/null | awk -v typed="${typed[*]}" "$_tarvikctl_candidates" | sort -u)

    if ((${#next[@]})); then
        COMPREPLY=($(compgen -W "${next[*]}" -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    fi
    ((files)) && _filedir
} &&
    complete -F _tarvikctl tarvikctl
