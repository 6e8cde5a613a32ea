#!/usr/bin/env python3
"""A controller stand-in of the tests' own: a UDP socket on the loopback
address that writes every datagram it receives as one line of hex.

Usage: udp_sink.py PORTFILE OUTFILE   (the bound port is written to PORTFILE)
"""
import socket
import sys

sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
sock.bind(("127.0.0.1", 0))
with open(sys.argv[1] + ".tmp", "w") as f:
    f.write(str(sock.getsockname()[1]))
import os
os.rename(sys.argv[1] + ".tmp", sys.argv[1])
with open(sys.argv[2], "a", buffering=1) as out:
    while True:
        data = sock.recv(65536)
        out.write(data.hex() + "\n")
