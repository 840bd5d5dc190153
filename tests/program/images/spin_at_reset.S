@ Spins where reset goes, at a branch to itself, with the reset state's
@ interrupts masked: a main loop without a way out.
    .include "fault_vectors.inc"
start:
    b       start
