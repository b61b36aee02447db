-48
 -2 
 -1G81
  0
  1
  2
  3
  4Beliebige Zahl
  5Muss Eingabe
  6
  7
  8
  9
 10
 11
 12Beliebige Zahl
 13Muss Eingabe
 14
 15
 16
 17
 18
 19
 20Beliebige Zahl
 21Muss Eingabe
 22
 23
 24
 25
 26
 27
 28Beliebige Zahl
 29Muss Eingabe
 30
 31
 32
 33
 34
 35
 36Beliebige Zahl
 37Muss Eingabe
 38
 39
 40
 41
 42
 43
 44Beliebige Zahl
 45Muss Eingabe
 46
 47
 48
 49
 50
 51
 52Beliebige Zahl
 53Muss Eingabe
 54
 55
 56
 57
 58
 59
 60Beliebige Zahl
 61Muss Eingabe
 62
 63
 64
 65
 66
 67
 68Beliebige Zahl
 69Muss Eingabe
 70
 71
 72
 73
 74
 75
 76Beliebige Zahl
 77Muss Eingabe
 78
 79
 80
 81
 82
 83
 84Beliebige Zahl
 85Muss Eingabe
 86
 87
 88
 89
 90
 91
 92Beliebige Zahl
 93Muss Eingabe
 94
 95
 96
 97
 98
 99
100Beliebige Zahl
101Muss Eingabe
102
103
104
105
106
107
108Beliebige Zahl
109Muss Eingabe
110
111
112
113
114
115
116Beliebige Zahl
117Muss Eingabe
118
119
120
121
122
123
124Beliebige Zahl
125Muss Eingabe
126
127
128
129
130
131
132Beliebige Zahl
133Muss Eingabe
134
135
136
137
138
139
140Beliebige Zahl
141Muss Eingabe
142
143
144
145
146
147
148Beliebige Zahl
149Muss Eingabe
150
151
152
153
154
155
156Beliebige Zahl
157Muss Eingabe
158
159
160
161
162
163
164Beliebige Zahl
165Muss Eingabe
166
167
168
169
170
171
172Beliebige Zahl
173Muss Eingabe
174
175
176
177
178
179
180Beliebige Zahl
181Muss Eingabe
182
183
184
185
186
187
188Beliebige Zahl
189Muss Eingabe
190
191
192
193
194
195
196Beliebige Zahl
197Muss Eingabe
198
199
200
201
202
203
204Beliebige Zahl
205Muss Eingabe
206
207
208
209
210
211
212Beliebige Zahl
213Muss Eingabe
214
215
216
217
218
219
220Beliebige Zahl
221Muss Eingabe
222
223
224
225
226
227
228Beliebige Zahl
229Muss Eingabe
230
231
232
233
234
235
236Beliebige Zahl
237Muss Eingabe
238
239
240
241
242
243
244Beliebige Zahl
245Muss Eingabe
246
247
248
249
250
251
252Beliebige Zahl
253Muss Eingabe
254
255
256
257
258
259
260Beliebige Zahl
261Muss Eingabe
262
263
264
265
266
267
268Beliebige Zahl
269Muss Eingabe
270
271
272
273
274
275
276Beliebige Zahl
277Muss Eingabe
278
279
280
281
282
283
284Beliebige Zahl
285Muss Eingabe
286
287
288
289
290
291
292Beliebige Zahl
293Muss Eingabe
294
295
296
297
298
299
300Beliebige Zahl
301Muss Eingabe
302
303
304
305
306
307
308Beliebige Zahl
309Muss Eingabe
310
311
312
313
314
315
316Beliebige Zahl
317Muss Eingabe
318
319
320
321
322
323
324Beliebige Zahl
325Muss Eingabe
326
327
328
329
330
331
332Beliebige Zahl
333Muss Eingabe
334
335
336
337
338
339
340Beliebige Zahl
341Muss Eingabe
342
343
344
345
346
347
348Beliebige Zahl
349Muss Eingabe
350
351
352
353
354
355
356Beliebige Zahl
357Muss Eingabe
358
359
360
361
362
363
364Beliebige Zahl
365Muss Eingabe
366
367
368
369
370
371
372Beliebige Zahl
373Muss Eingabe
374
375
376
377
378
379
380Beliebige Zahl
381Muss Eingabe
382
383
384
385
386
387
388Beliebige Zahl
389Muss Eingabe
390
391
392
393
394
395
396Beliebige Zahl
397Muss Eingabe
398
399
400
401
402
403
404Beliebige Zahl
405Muss Eingabe
406
407
408
409
410
411
412Beliebige Zahl
413Muss Eingabe
414
415
416
417
418
419
420Beliebige Zahl
421Muss Eingabe
422
423
424
425
426
427
428Beliebige Zahl
429Muss Eingabe
430
431
432
433
434
435
436Beliebige Zahl
437Muss Eingabe
438
439
440
441
442
443
444Beliebige Zahl
445Muss Eingabe
446
447
448
449
450
451
452Beliebige Zahl
453Muss Eingabe
454
455
456
457
458
459
460Beliebige Zahl
461Muss Eingabe
462
463
464
465
466
467
468Beliebige Zahl
469Muss Eingabe
470
471
472
473
474
475
476Beliebige Zahl
477Muss Eingabe
478
479
480
