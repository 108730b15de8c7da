#!/usr/bin/env python3
"""Loopback TCP proxy for the booth tests: forwards every connection to --target and, once the server
has sent --cut-after bytes on one connection, closes both sides of it at once, as a booth that drops
in the middle of an answer. Prints the chosen port on the first line of stdout, then serves until it
is ended.
"""
import argparse
import socket
import threading

parser = argparse.ArgumentParser()
parser.add_argument("--target", required=True, help="host:port")
parser.add_argument("--cut-after", type=int, required=True, help="bytes from the server per connection")
args = parser.parse_args()
target_host, target_port = args.target.rsplit(":", 1)


def close(*sockets):
    for s in sockets:
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        s.close()


def client_to_server(client, server):
    try:
        while data := client.recv(65536):
            server.sendall(data)
    except OSError:
        pass
    close(client, server)


def server_to_client(server, client):
    sent = 0
    try:
        while data := server.recv(65536):
            room = args.cut_after - sent
            client.sendall(data[:room])
            sent += min(len(data), room)
            if sent >= args.cut_after:
                break
    except OSError:
        pass
    close(client, server)


def serve(client):
    try:
        server = socket.create_connection((target_host, int(target_port)))
    except OSError:
        close(client)
        return
    threading.Thread(target=client_to_server, args=(client, server), daemon=True).start()
    server_to_client(server, client)


listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", 0))
listener.listen(16)
print(listener.getsockname()[1], flush=True)
while True:
    connection, _ = listener.accept()
    threading.Thread(target=serve, args=(connection,), daemon=True).start()
