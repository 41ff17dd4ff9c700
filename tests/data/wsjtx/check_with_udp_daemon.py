#!/usr/bin/env python3
"""Sends the well-formed WSJT-X datagrams of datagrams.txt (port "wsjtx", not "reject") to a
running udp_daemon, one every 0.3 s: udp_daemon -p 52237 > udp_daemon-output.txt"""
import socket, sys, time
port = int(sys.argv[1]) if len(sys.argv) > 1 else 52237
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
for line in open(__file__.rsplit('/', 1)[0] + '/datagrams.txt', encoding='utf-8'):
    if line.startswith('#'): continue
    name, kind, expect, hexs = line.rstrip('\n').split(' | ')
    if kind != 'wsjtx' or expect.startswith('reject'): continue
    s.sendto(bytes.fromhex(hexs), ('127.0.0.1', port))
    time.sleep(0.3)
