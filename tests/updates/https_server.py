#!/usr/bin/env python3
"""HTTPS server for the update tests, on loopback with a throwaway certificate.

Serves the files of --root; answers the catalogue query (api/actualizaciones/actualizaciones.php) with
catalogos/<programa>_<version>.json; /redirigir?a=URL answers 302 to URL. A server at fault: /goteo (and
the catalogue of programa "goteo") trickles its answer at 2.5 bytes a second, /infinito (and the catalogue
of programa "infinito") sends bytes without end. Every request line goes to --log. Prints the chosen port
on the first line of stdout, then serves until it is ended.
"""
import argparse
import http.server
import os
import ssl
import threading
import time
import urllib.parse
import warnings

parser = argparse.ArgumentParser()
parser.add_argument("--root", required=True)
parser.add_argument("--cert", required=True)
parser.add_argument("--key", required=True)
parser.add_argument("--log", required=True)
parser.add_argument("--old-tls", action="store_true", help="offer only TLS 1.0 and 1.1")
args = parser.parse_args()
log_lock = threading.Lock()


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *a, **kw):
        super().__init__(*a, directory=args.root, **kw)

    def do_GET(self):
        with log_lock, open(args.log, "a", encoding="utf-8") as log:
            log.write(self.path + "\n")
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query, keep_blank_values=True)
        if url.path == "/api/actualizaciones/actualizaciones.php":
            programa = query.get("programa", [""])[0]
            version = query.get("version", [""])[0]
            if programa in ("goteo", "infinito"):
                return self.without_end(programa == "goteo")
            self.path = "/catalogos/%s_%s.json" % (programa, version)
        elif url.path in ("/goteo", "/infinito"):
            return self.without_end(url.path == "/goteo")
        elif url.path == "/redirigir":
            self.send_response(302)
            self.send_header("Location", query.get("a", [""])[0])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        super().do_GET()

    def without_end(self, trickle):
        self.send_response(200)
        self.send_header("Content-Length", str(1 << 40))
        self.end_headers()
        piece = b"{" if trickle else b" " * 65536
        try:
            while True:
                self.wfile.write(piece)
                self.wfile.flush()
                if trickle:
                    time.sleep(0.4)
        except OSError:
            pass

    def log_message(self, *a):
        pass


context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(args.cert, args.key)
if args.old_tls:
    warnings.simplefilter("ignore", DeprecationWarning)  # old versions on purpose
    context.set_ciphers("DEFAULT:@SECLEVEL=0")
    context.minimum_version = ssl.TLSVersion.TLSv1
    context.maximum_version = ssl.TLSVersion.TLSv1_1
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
