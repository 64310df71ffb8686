# The bad-line tests' program under one pane: started with a sound radio on the line for its
# start-up (portprog raises DTR there), faults put on the line by restarting radiosim, and X at
# the end. Sourced after tmux.bash, with $bin set.

# run_program PROGRAM KIND: the program in the pane, with a sound radio on the line for its
# start-up; its exit status and the terminal modes kept. Sets $work.
run_program() {
    work="$(e2e_workdir "$bin" "$1")"
    e2e_radiosim "$bin" "$work" --kind "$2"
    e2e_run "$work" "$bin/$1"
    main_menu
    e2e_stop_radiosim
}

# end_program: X ends the program as always.
end_program() {
    e2e_end_run "$work" X
    e2e_expect "End of Program"
}
