# bash completion for ostrel: commands, their options, setting names and the buttons' ports.

_ostrel_settings="APNN1 GPRSU GPRSP ADRN1 PORT1 DNSN1 DNSN2 ACKTM GPRSN PINGT RCONT TNUM1 TNUM2 TCMN1 TCMN2 HANDT KISST NKISS DIALN DIALP ACCTN MODE KEYTM AXLMD TSTMD AKBMD BPGSM TNCSD1 TNCSD2 ACSDTM CSDN DCSDN DCSDP PWRPF ATEST1 ATEST2 BPAL LBEEP_T MBEEP_T"

_ostrel_ports() {
    # The buttons present (simulated ones included), else the usual serial devices.
    local ports
    ports=$(ostrel list 2>/dev/null | cut -f1)
    [ -n "$ports" ] || ports=$(compgen -G '/dev/ttyACM*'; compgen -G '/dev/ttyUSB*')
    printf '%s\n' "$ports"
}

_ostrel() {
    local cur prev command i
    COMPREPLY=()
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    command=""
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            --port|-p|--output|-o|--images|--lang|--update|--write|--report|--log-dir|--since|--db|--acctn|--location|--trust|--key|--hardware|--release) ((i++)) ;;
            -*) ;;
            *) command=${COMP_WORDS[i]}; break ;;
        esac
    done

    case $prev in
        --port|-p)
            COMPREPLY=($(compgen -W "$(_ostrel_ports)" -- "$cur")); return ;;
        --output|-o|--write|--report|--trust|--key)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -- "$cur")); return ;;
        --images|--update|--log-dir)
            compopt -o dirnames 2>/dev/null
            COMPREPLY=($(compgen -d -- "$cur")); return ;;
        --lang)
            COMPREPLY=($(compgen -W "ru en" -- "$cur")); return ;;
        --since)
            COMPREPLY=($(compgen -W "today yesterday" -- "$cur")); return ;;
    esac

    local common="--help --quiet --lang --log-dir --log-passwords"
    case $command in
        "")
            COMPREPLY=($(compgen -W "list info read write diff get set conf update station log history images help --help --version" -- "$cur")) ;;
        list) COMPREPLY=($(compgen -W "--json $common" -- "$cur")) ;;
        info) COMPREPLY=($(compgen -W "--port --all --json $common" -- "$cur")) ;;
        read) COMPREPLY=($(compgen -W "--port --all --output --json $common" -- "$cur")) ;;
        write)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--port --all --verify --strict --json --db --no-record $common" -- "$cur"))
            else
                compopt -o filenames 2>/dev/null
                COMPREPLY=($(compgen -f -- "$cur"))
            fi ;;
        diff)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--port --json $common" -- "$cur"))
            else
                compopt -o filenames 2>/dev/null
                COMPREPLY=($(compgen -f -- "$cur"))
            fi ;;
        history) COMPREPLY=($(compgen -W "--db --acctn --location --since --failed --json --csv $common" -- "$cur")) ;;
        get)
            COMPREPLY=($(compgen -W "--port --json $common $_ostrel_settings" -- "$cur")) ;;
        set)
            compopt -o nospace 2>/dev/null
            local names="" name
            for name in $_ostrel_settings; do names+="$name= "; done
            COMPREPLY=($(compgen -W "--port --all --no-save --json --db --no-record $common $names" -- "$cur")) ;;
        conf)
            if [ "$prev" = conf ]; then
                COMPREPLY=($(compgen -W "show convert" -- "$cur"))
            else
                compopt -o filenames 2>/dev/null
                COMPREPLY=($(compgen -f -- "$cur"))
            fi ;;
        update) COMPREPLY=($(compgen -W "--port --all --images --ignore-hw-version --yes --if-newer --allow-downgrade --restore --no-backup --json --db --no-record --trust --require-signed $common" -- "$cur")) ;;
        station) COMPREPLY=($(compgen -W "--write --verify --update --report --json --db --no-record --acctn-range --trust --require-signed $common" -- "$cur")) ;;
        log) COMPREPLY=($(compgen -W "--since --follow $common" -- "$cur")) ;;
        images)
            if [ "$prev" = images ]; then
                COMPREPLY=($(compgen -W "make check sign keygen" -- "$cur"))
            elif [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--hardware --release --key --trust --require-signed --json $common" -- "$cur"))
            else
                compopt -o filenames 2>/dev/null
                COMPREPLY=($(compgen -f -- "$cur"))
            fi ;;
        help) COMPREPLY=($(compgen -W "list info read write diff get set conf update station log history images" -- "$cur")) ;;
    esac
}

complete -F _ostrel ostrel
