#!/usr/bin/env python3
# Serves the browser build on 127.0.0.1 only: serve.py SITE PORT (0 picks a free port;
# the chosen one is printed as "port N").
import functools, http.server, sys

site, port = sys.argv[1], int(sys.argv[2])


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript', '.data': 'application/octet-stream',
                      '.webmanifest': 'application/manifest+json'}

    def end_headers(self):
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(('127.0.0.1', port), functools.partial(Handler, directory=site))
if port == 0:
    print('port', server.server_address[1], flush=True)
server.serve_forever()
