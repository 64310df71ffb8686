# e2e_fleet_files DIR: a network file TEST.NET and a fleet file CUST1.FLE in DIR that pass the
# checks of the P option (sourced by the tests that program a radio).
e2e_fleet_files() {
    local n c v
    # 41 network values then 32 channel words, one per line.
    {
        for n in $(seq 41); do
            case $n in 13) v=100 ;; 14) v=300 ;; 24 | 25 | 31 | 32) v=1 ;; 26) v=1 ;; 27) v=2 ;; 33) v=50 ;;
                35) v=30 ;; 41) v=129 ;; *) v=0 ;; esac
            printf ' %d \r\n' "$v"
        done
        for c in $(seq 32); do printf ' %d \r\n' $((100 + c)); done
    } > "$1/TEST.NET"
    # 80 fleet values then 4 number texts.
    {
        for n in $(seq 80); do
            case $n in 1) v=5 ;; 2) v=1234 ;; 3) v=1 ;; 5) v=3 ;; 6) v=8001 ;; 10) v=5 ;; 11) v=1001 ;; 12) v=128 ;;
                13) v=7 ;; 50) v=1 ;; 51) v=8100 ;; 52 | 53) v=1 ;; 54) v=200 ;; 55) v=100 ;; 56) v=2 ;; *) v=0 ;; esac
            printf ' %d \r\n' "$v"
        done
        printf '01234567      \r\n..............\r\n..............\r\n..............\r\n'
    } > "$1/CUST1.FLE"
}

# to_program: on the main menu, the P option with TEST.NET and CUST1.FLE, up to the answer Y
# to "OK to Program" (sourced after tmux.bash).
to_program() {
    key P
    e2e_wait_for "Enter File Name of Network"
    key TEST Enter
    e2e_wait_for "Enter File Name of Customer"
    key CUST1 Enter
    e2e_wait_for "Do you wish to change any of these (Y/N)"
    key N
    e2e_wait_for "Range is  0 - 127"
    key P
    e2e_wait_for "OK to Program (Y/N)"
    key Y
}
